// The web page's greeting card, in the engine tests/web/browser.js starts:
// its picture and animation with the art's own pixels at the page's scale,
// a control over each link area (opening the program's URL in a new tab),
// the cursors, Ctrl+M, personalising into a link and a downloaded page that
// both carry the message, named after the greeting; sending (Web Share,
// Copy link, a file page's notice), the card by keyboard alone with names
// for every control and targets a finger can hit, the card without
// <dialog>, the close after two minutes (on a clock of the test's own)
// paused while the user writes or sends, and no console error.
// Usage: node card_test.js PAGE.html FIG1200.fig FIG1201.fig CONFIG.bin PRODUCT-SITE MAKER-SITE
"use strict";
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const zlib = require("node:zlib");
const { pathToFileURL } = require("node:url");
const { WithBrowser, WatchedPage, engine } = require("./browser");
const { InstallClock, AdvanceClock } = require("./page_clock");
const { ServePage } = require("./page_server");

const [pagePath, pictureFig, animationFig, configPath, productSite, makerSite] = process.argv.slice(2);
const kStripHeight = 86;
const kPersonalise = { x: 290, y: 30 };
const kUnicode = "Frohe Weihnachten \u2014 \u{1F384} \u03A7\u03C1\u03CC\u03BD\u03B9\u03B1 \u03C0\u03BF\u03BB\u03BB\u03AC";
const letters = n => Array.from({ length: n }, (_, i) => "abcdefghij"[i % 10]).join("");

// Every image of a FIG file as rows of [red, green, blue], with its place,
// and its key colour (the colour of its key index, or null), decoded here
// with Node's own zlib, apart from the program's decoder.
function ReadFig(bytes) {
    assert.equal(bytes.readUInt32LE(0), 0x31474946, "FIG magic");
    const count = bytes.readUInt16LE(6), paletteSize = bytes.readUInt32LE(14);
    const fig = { width: bytes.readUInt16LE(8), height: bytes.readUInt16LE(10), images: [] };
    const palette = zlib.inflateSync(bytes.subarray(18, 18 + paletteSize));
    const colour = index => [palette[index * 4 + 2], palette[index * 4 + 1], palette[index * 4]];
    let at = 18 + paletteSize;
    for (let n = 0; n < count; ++n) {
        const width = bytes.readInt16LE(at), height = bytes.readInt16LE(at + 2);
        const dataSize = bytes.readUInt32LE(at + 10), keyIndex = bytes.readInt16LE(at + 18);
        const block = zlib.inflateSync(bytes.subarray(at + 24, at + 24 + dataSize));
        const rowBytes = (width + 3) & ~3, rows = Math.abs(height);
        const pixels = [];
        for (let y = 0; y < rows; ++y) {
            const source = height < 0 ? y : rows - 1 - y;
            pixels.push(Array.from({ length: width }, (_, x) => colour(block[source * rowBytes + x])));
        }
        fig.images.push({ x: bytes.readInt16LE(at + 14), y: bytes.readInt16LE(at + 16), width, height: rows, pixels,
                          key: keyIndex >= 0 && keyIndex <= 255 ? colour(keyIndex) : null });
        at += 24 + dataSize;
    }
    return fig;
}

// The animation's canvas once images 1 to n are drawn over black, each
// pixel of an image's key colour leaving what lies beneath.
function Composed(animation, n) {
    const canvas = Array.from({ length: animation.height }, () =>
        Array.from({ length: animation.width }, () => [0, 0, 0]));
    for (const image of animation.images.slice(0, n)) {
        for (let y = 0; y < image.height; ++y) {
            for (let x = 0; x < image.width; ++x) {
                const p = image.pixels[y][x], cx = image.x + x, cy = image.y + y;
                const keyed = image.key !== null && p.every((v, c) => v === image.key[c]);
                if (!keyed && cy >= 0 && cx >= 0 && cy < animation.height && cx < animation.width)
                    canvas[cy][cx] = p;
            }
        }
    }
    return canvas;
}

// Where the animation lies on the card: centred in the bottom strip.
function AnimationPlace(card, animation) {
    const left = Math.max(Math.trunc((card.width - animation.width) / 2), 1);
    const top = Math.max(card.height + Math.trunc((kStripHeight - animation.height) / 2) - kStripHeight,
                         card.height - (kStripHeight - 1)) - 3;
    return { left, top, width: Math.min(animation.width, card.width - 2),
             height: Math.min(animation.height, kStripHeight - 2) };
}

// The card's canvas and the animation's image number, read in one go so
// that no image changes in between.
async function CardState(page) {
    return page.evaluate(() => {
        const face = document.querySelector(".festling-card-face");
        const data = face.getContext("2d").getImageData(0, 0, face.width, face.height).data;
        let text = "";
        for (let i = 0; i < data.length; i += 0x8000)
            text += String.fromCharCode(...data.subarray(i, i + 0x8000));
        return { width: face.width, height: face.height, pixels: btoa(text),
                 frame: Number(document.getElementById("festling-card").dataset.frame) };
    });
}

// Every pixel of the card: the picture's art pixel as a uniform k x k
// block, and within the animation's place the animation's composed canvas.
function CheckCard(state, picture, animation, k, name) {
    const card = picture.images[0], place = AnimationPlace(card, animation);
    const composed = Composed(animation, state.frame);
    const pixels = Buffer.from(state.pixels, "base64");
    assert.equal(state.width, card.width * k, `${name}: width`);
    assert.equal(state.height, card.height * k, `${name}: height`);
    let mismatches = 0;
    for (let y = 0; y < state.height; ++y) {
        for (let x = 0; x < state.width; ++x) {
            const px = Math.floor(x / k), py = Math.floor(y / k), ax = px - place.left, ay = py - place.top;
            const inAnimation = ax >= 0 && ay >= 0 && ax < place.width && ay < place.height;
            const want = [...(inAnimation ? composed[ay][ax] : card.pixels[py][px]), 255];
            const i = (y * state.width + x) * 4;
            const got = [...pixels.subarray(i, i + 4)];
            if (got.some((v, c) => v !== want[c]) && ++mismatches <= 3)
                console.error(`${name}: (${x}, ${y}) is ${got}, the art says ${want}`);
        }
    }
    assert.equal(mismatches, 0, `${name}: pixels that differ from the art`);
}

async function OpenCard(browser, url, viewport, scale) {
    const page = await WatchedPage(browser);
    await page.setViewport(viewport);
    await page.goto(url);
    await page.waitForFunction(() => Number(document.body.dataset.frames) > 0, { timeout: 30000 });
    await page.evaluate(s => window.FestlingCard.open({ name: "sled", folder: "downhill", message: "Season's greetings",
                                                         scale: s || Number(document.body.dataset.scale) }), scale);
    await page.waitForFunction(() => document.body.dataset.card === "open", { timeout: 30000 });
    return page;
}

// The card picture's width, from its FIG.
let cardWidth = 0;

// The page point of a card picture point, in the middle of its block.
async function PagePoint(page, point) {
    const box = await page.evaluate(() => document.querySelector(".festling-card-face").getBoundingClientRect().toJSON());
    const k = box.width / cardWidth;
    return { x: box.x + (point.x + 0.5) * k, y: box.y + (point.y + 0.5) * k };
}

async function CheckPictures(browser, url, picture, animation) {
    const cases = [
        { name: "scale 1", viewport: { width: 1024, height: 768, deviceScaleFactor: 1 }, scale: 1 },
        { name: "scale 2", viewport: { width: 1024, height: 768, deviceScaleFactor: 2 }, scale: 2 },
    ];
    // The first image, then one drawn over it.
    const frames = [1, 4];
    for (const c of cases) {
        const page = await OpenCard(browser, url, c.viewport);
        assert.equal(await page.evaluate(() => Number(document.body.dataset.scale)), c.scale, `${c.name}: the page's scale`);
        for (const frame of frames) {
            await page.waitForFunction(n => Number(document.getElementById("festling-card").dataset.frame) >= n,
                                       { timeout: 30000 }, frame);
            const state = await CardState(page);
            CheckCard(state, picture, animation, c.scale, `${c.name}, image ${state.frame}`);
        }
        assert.deepEqual(page.problems, [], `${c.name}: console errors, warnings or network requests`);
        await page.close();
        console.log(`ok: the card's picture and animation at ${c.name}`);
    }
}

// Catches the next activation of a link in the card (it opens nothing) and
// keeps where it would have gone.
async function CatchLinks(page) {
    await page.evaluate(() => {
        window.caughtLinks = [];
        document.addEventListener("click", event => {
            const link = event.target.closest && event.target.closest("a[href]");
            if (link && link.closest("#festling-card") && !link.hasAttribute("download")) {
                event.preventDefault();
                window.caughtLinks.push({ href: link.href, target: link.target, rel: link.rel });
            }
        }, true);
    });
}

async function CheckLinks(browser, url, areaCode) {
    // At scale 2 in a window of ratio 1, so that a picture point is not a page point.
    const page = await OpenCard(browser, url, { width: 1280, height: 1024, deviceScaleFactor: 1 }, 2);
    await CatchLinks(page);
    const cases = [
        ["the picture", { x: 300, y: 100 }, `${productSite}/index.asp?type=sled&area=1`, "link"],
        ["the bottom strip carries the area code", { x: 5, y: 300 }, `${productSite}/index.asp?type=sled&area=${areaCode}`, "link"],
        ["just right of send is the picture", { x: 456, y: 30 }, `${productSite}/index.asp?type=sled&area=1`, "link"],
        ["the maker", { x: 50, y: 250 }, makerSite, "link"],
        ["the privacy policy", { x: 430, y: 260 }, `${makerSite}/documents/privacy/festling`, "link"],
    ];
    for (const [what, point, want, cursor] of cases) {
        const at = await PagePoint(page, point);
        await page.mouse.move(at.x, at.y);
        assert.equal(await page.evaluate(() => document.querySelector(".festling-card-face").dataset.cursor), cursor,
                     `${what}: the cursor`);
        await page.mouse.click(at.x, at.y);
        const caught = await page.evaluate(() => window.caughtLinks.splice(0));
        // As the browser would ask for it: a site's root with its slash.
        assert.deepEqual(caught, [{ href: new URL(want).href, target: "_blank", rel: "noopener" }], what);
        assert.equal(await page.evaluate(() => document.body.dataset.card), "open", `${what}: the card stays open`);
        console.log(`ok: a click on ${what} opens ${want} in a new tab`);
    }
    // The send area shares this page's greeting instead of opening a page
    // of the product's site: from a file, it says how to send it.
    const send = await PagePoint(page, { x: 400, y: 30 });
    await page.mouse.move(send.x, send.y);
    assert.equal(await page.evaluate(() => document.querySelector(".festling-card-face").dataset.cursor), "send");
    await page.mouse.click(send.x, send.y);
    const sending = await page.evaluate(() => ({
        link: document.getElementById("festling-card").dataset.sending,
        notice: !document.querySelector(".festling-card-file-notice").hidden,
        download: document.querySelector(".festling-card-download").download,
        caught: window.caughtLinks.length, own: location.href.split("#")[0] }));
    assert.deepEqual(sending, { link: sending.own + "#m=" + encodeURIComponent("Season's greetings"), notice: true,
                                download: "festling-seasons-greetings.html", caught: 0, own: sending.own },
                     "send: the page's link with its message, the file's notice, the download");
    console.log("ok: a click on send offers the greeting to send");
    const at = await PagePoint(page, kPersonalise);
    await page.mouse.move(at.x, at.y);
    assert.equal(await page.evaluate(() => document.querySelector(".festling-card-face").dataset.cursor), "personalise");
    assert.deepEqual(page.problems, [], "links: console errors, warnings or network requests");
    await page.close();
}

async function PersonaliseShown(page) {
    return page.evaluate(() => !document.querySelector(".festling-card-personalise").hidden);
}

async function CheckKeys(browser, url) {
    const page = await OpenCard(browser, url, { width: 1024, height: 768, deviceScaleFactor: 1 });
    const cases = [
        ["M alone", [], "KeyM", false],
        ["Ctrl+N", ["Control"], "KeyN", false],
        ["Ctrl+M", ["Control"], "KeyM", true],
        ["Ctrl+M again", ["Control"], "KeyM", true],
    ];
    for (const [what, held, key, shown] of cases) {
        for (const k of held)
            await page.keyboard.down(k);
        await page.keyboard.press(key);
        for (const k of held)
            await page.keyboard.up(k);
        assert.equal(await PersonaliseShown(page), shown, `${what}: the message is asked for`);
        // Escape leaves the message, not the card.
        if (shown) {
            await page.keyboard.press("Escape");
            await page.waitForFunction(() => document.querySelector(".festling-card-personalise").hidden);
            assert.equal(await page.evaluate(() => document.body.dataset.card), "open", `${what}: Escape keeps the card`);
        }
        console.log(`ok: ${what} ${shown ? "asks" : "does not ask"} for the message`);
    }
    await page.keyboard.press("Escape");
    await page.waitForFunction(() => document.body.dataset.card === "closed");
    console.log("ok: Escape closes the card");
    assert.deepEqual(page.problems, [], "keys: console errors, warnings or network requests");
    await page.close();
}

async function MessageOf(browser, url) {
    const page = await WatchedPage(browser);
    await page.goto(url);
    await page.waitForFunction(() => Number(document.body.dataset.frames) > 0, { timeout: 30000 });
    const got = await page.evaluate(() => ({ text: document.body.dataset.message, from: document.body.dataset.messageFrom }));
    // A page on a web host comes from there.
    const own = url.startsWith("http:") ? `network: ${new URL(url).origin}/` : null;
    assert.deepEqual(page.problems.filter(p => own === null || !p.startsWith(own)), [],
                     `${url}: console errors, warnings or network requests`);
    await page.close();
    return got;
}

// Chromium alone lets a test see a real download (its DevTools protocol);
// elsewhere the page's download is read from the link that offers it.
async function ChromiumDownloads(browser, scratch) {
    if (engine !== "chromium")
        return null;
    const session = await browser.target().createCDPSession();
    await session.send("Browser.setDownloadBehavior", { behavior: "allowAndName", downloadPath: scratch, eventsEnabled: true });
    const downloads = new Map();
    session.on("Browser.downloadWillBegin", e => downloads.set(e.guid, { name: e.suggestedFilename }));
    session.on("Browser.downloadProgress", e => { if (downloads.has(e.guid)) downloads.get(e.guid).state = e.state; });
    return { session, downloads };
}

// Saves what the card offers to download, through the browser where it can
// be watched, else from the offered file's own bytes; resolves to the file.
async function Download(page, chromium, scratch, what) {
    const offered = await page.evaluate(async () => {
        const link = document.querySelector(".festling-card-download");
        return { name: link.download, shown: !link.hidden, text: await (await fetch(link.href)).text() };
    });
    assert.ok(offered.shown, `${what}: the download is offered`);
    const folder = fs.mkdtempSync(path.join(scratch, "download-"));
    const file = path.join(folder, offered.name);
    if (chromium === null) {
        fs.writeFileSync(file, offered.text);
        return { name: offered.name, file };
    }
    const before = new Set(chromium.downloads.keys());
    await page.click(".festling-card-download");
    const deadline = Date.now() + 20000;
    let guid = null;
    while (guid === null && Date.now() < deadline) {
        guid = [...chromium.downloads.keys()].find(g => !before.has(g) && chromium.downloads.get(g).state === "completed") || null;
        await new Promise(resolve => setTimeout(resolve, 50));
    }
    assert.notEqual(guid, null, `${what}: the page downloads`);
    fs.renameSync(path.join(scratch, guid), file);
    assert.equal(fs.readFileSync(file, "utf8"), offered.text, `${what}: the download is the page offered`);
    return { name: chromium.downloads.get(guid).name, file };
}

async function CheckPersonalise(browser, url, scratch) {
    const page = await OpenCard(browser, url, { width: 1024, height: 768, deviceScaleFactor: 1 });
    const chromium = await ChromiumDownloads(browser, scratch);
    const tooLong = /^The message is too long: at most 255 characters, a line break counting as two\. It would end at/;
    const empty = /^Type your message first/;
    const cases = [
        ["a line break", "Dear Anna,\nMerry Christmas!", "festling-anna.html"],
        ["text beyond Windows-1252", kUnicode, "festling-frohe-weihnachten.html"],
        ["HTML's own characters", `<b>"Tom" & 'Ann'</b> &amp;`, "festling-b-tom-ann.html"],
        ["255 with a line break counting two", letters(253) + "\n", "festling-abcdefghijabcdefghijabcdefghijabcdefghij.html"],
        ["one too many", letters(254) + "\n", tooLong],
        ["nothing", "", empty],
        ["only spaces and line breaks", "  \n ", empty],
    ];
    for (const [what, text, outcome] of cases) {
        const at = await PagePoint(page, kPersonalise);
        await page.mouse.click(at.x, at.y);
        await page.waitForFunction(() => !document.querySelector(".festling-card-personalise").hidden);
        const made = await page.evaluate(() => Number(document.getElementById("festling-card").dataset.made || 0));
        await page.evaluate(t => { document.querySelector(".festling-card-personalise textarea").value = t; }, text);
        await page.click(".festling-card-personalise button[type=submit]");
        if (outcome instanceof RegExp) {
            const state = await page.evaluate(() => ({
                asked: !document.querySelector(".festling-card-personalise").hidden,
                kept: document.querySelector(".festling-card-personalise textarea").value,
                made: Number(document.getElementById("festling-card").dataset.made || 0),
                note: document.querySelector(".festling-card-note").hidden ? null
                    : document.querySelector(".festling-card-note").textContent,
                focus: document.activeElement.id,
            }));
            assert.match(state.note || "", outcome, `${what}: the form says why`);
            assert.deepEqual({ ...state, note: null }, { asked: true, kept: text, made, note: null, focus: "festling-card-message" },
                             `${what}: refused, the text kept, the focus in it`);
            await page.click(".festling-card-personalise button[type=button]");
            console.log(`ok: ${what} is refused and kept: "${state.note}"`);
            continue;
        }
        await page.waitForFunction(n => Number(document.getElementById("festling-card").dataset.made) === n + 1, {}, made);
        const shown = await page.evaluate(() => ({
            link: document.querySelector(".festling-card-link").href, own: location.href.split("#")[0],
            notice: !document.querySelector(".festling-card-file-notice").hidden,
            copy: !document.querySelector(".festling-card-copy").hidden,
            focus: document.activeElement.className }));
        assert.equal(shown.link, shown.own + "#m=" + encodeURIComponent(text), `${what}: the link is this page's`);
        assert.deepEqual([shown.notice, shown.copy, shown.focus], [true, false, "festling-card-download"],
                         `${what}: from a file, the notice and the download, which has the focus`);
        assert.deepEqual(await MessageOf(browser, shown.link), { text, from: "link" }, `${what}: the link's message`);

        const saved = await Download(page, chromium, scratch, what);
        assert.equal(saved.name, outcome, `${what}: the file's name`);
        assert.ok(fs.statSync(saved.file).size <= 512 * 1024, `${what}: the page's size`);
        assert.deepEqual(await MessageOf(browser, pathToFileURL(saved.file).href), { text, from: "page" },
                         `${what}: the downloaded page's message`);
        await page.click(".festling-card-done");
        console.log(`ok: ${what} goes into the link and the downloaded page ${saved.name}`);
    }
    assert.deepEqual(page.problems, [], "personalise: console errors, warnings or network requests");
    if (chromium !== null)
        await chromium.session.detach();
    await page.close();
}

// The names a download takes, from the greeting: safe characters only.
async function CheckDownloadNames(browser, url) {
    const page = await WatchedPage(browser);
    await page.goto(url);
    await page.waitForFunction(() => window.FestlingCard !== undefined, { timeout: 30000 });
    const cases = [
        ["Dear Anna,\nMerry Christmas", "festling-anna.html"],
        ["Liebe J\u00f6rg, frohe Weihnachten!", "festling-jorg.html"],
        ["Merry Christmas, Anna!", "festling-merry-christmas-anna.html"],
        ["Season's greetings", "festling-seasons-greetings.html"],
        ["\u9648\u9759\uff0c\u5723\u8bde\u5feb\u4e50", "festling.html"],
        ["", "festling.html"],
        ["../../etc/passwd <script>", "festling-etc-passwd-script.html"],
        ["Hi " + "x".repeat(80), "festling-" + "x".repeat(40) + ".html"],
    ];
    for (const [message, want] of cases)
        assert.equal(await page.evaluate(m => window.FestlingCard.downloadName(m), message), want, JSON.stringify(message));
    assert.deepEqual(page.problems, [], "download names: console errors, warnings or network requests");
    await page.close();
    console.log("ok: a download is named after its greeting, in safe characters");
}

// The countdown's state: the card, its count, whether it stands still, and
// whether the page heard it close.
function Countdown(page) {
    return page.evaluate(() => {
        const dialog = document.getElementById("festling-card");
        return { card: document.body.dataset.card, ticks: dialog ? Number(dialog.dataset.closeCountdown) : "gone",
                 paused: dialog ? dialog.dataset.closePaused === "true" : "gone",
                 event: document.body.dataset.closedEvent || "none" };
    });
}

async function ClockedCard(browser, url) {
    const page = await WatchedPage(browser);
    await page.setViewport({ width: 1024, height: 768, deviceScaleFactor: 1 });
    await page.goto(url);
    await page.waitForFunction(() => Number(document.body.dataset.frames) > 0, { timeout: 30000 });
    await InstallClock(page);
    await page.evaluate(() => {
        window.addEventListener("festling-card-closed", () => { document.body.dataset.closedEvent = "yes"; });
        window.FestlingCard.open({ name: "sled", folder: "downhill", message: "Season's greetings" });
    });
    await page.waitForFunction(() => document.body.dataset.card === "open", { timeout: 30000 });
    return page;
}

// The countdown on the test's clock: still open at 119 ticks, closed at the
// 120th; a click on the card starts the second anew but not the count;
// writing a message or sending stops it, and it counts from the start once
// the user is done.
async function CheckClose(browser, url) {
    const cases = [
        { what: "a click on the picture on the way", pause: false },
        { what: "writing a message and cancelling", pause: page => page.click(".festling-card-area[data-kind=personalise]"),
          done: page => page.click(".festling-card-personalise button[type=button]") },
        { what: "personalising and sending", pause: async page => {
            await page.click(".festling-card-area[data-kind=personalise]");
            await page.evaluate(() => { document.getElementById("festling-card-message").value = "Dear Anna"; });
            await page.click(".festling-card-personalise button[type=submit]");
        }, done: page => page.click(".festling-card-done") },
        { what: "the send area", pause: page => page.click(".festling-card-area[data-kind=send]"),
          done: page => page.click(".festling-card-done") },
    ];
    for (const c of cases) {
        const page = await ClockedCard(browser, url);
        await CatchLinks(page);
        await AdvanceClock(page, 60500);
        assert.deepEqual(await Countdown(page), { card: "open", ticks: 60, paused: false, event: "none" },
                         `${c.what}: after a minute`);
        if (!c.pause) {
            const at = await PagePoint(page, { x: 300, y: 100 });
            await page.mouse.click(at.x, at.y);
            // The count goes on from 60, a second after the click: 119 at
            // 119.5 s, 120 at 120.5 s.
            await AdvanceClock(page, 59500);
            assert.deepEqual(await Countdown(page), { card: "open", ticks: 119, paused: false, event: "none" },
                             `${c.what}: at 120 seconds`);
        } else {
            await c.pause(page);
            await AdvanceClock(page, 600000);
            assert.deepEqual(await Countdown(page), { card: "open", ticks: 60, paused: true, event: "none" },
                             `${c.what}: ten minutes later`);
            await c.done(page);
            await AdvanceClock(page, 119500);
            assert.deepEqual(await Countdown(page), { card: "open", ticks: 119, paused: false, event: "none" },
                             `${c.what}: done, 119.5 s later`);
        }
        await AdvanceClock(page, 1000);
        assert.deepEqual(await Countdown(page), { card: "closed", ticks: "gone", paused: "gone", event: "yes" },
                         `${c.what}: a second later`);
        assert.deepEqual(page.problems, [], `${c.what}: console errors, warnings or network requests`);
        await page.close();
        console.log(`ok: the card closes itself after two minutes, with ${c.what}`);
    }
}

// Served from a web host: Send and the made message offer the link; Share
// hands it to the Web Share API where the browser has one, Copy link puts
// it on the clipboard, or where there is none selects it and says so.
async function CheckSending(browser, pageFile) {
    const served = await ServePage(browser, pageFile);
    try {
        const cases = [
            { what: "Web Share", share: true, clipboard: "stub", press: ".festling-card-share",
              want: { shared: true, copied: null, status: "Shared." } },
            { what: "Copy link", share: false, clipboard: "stub", press: ".festling-card-copy",
              want: { shared: false, copied: true, status: "Link copied: paste it into a message to send the greeting." } },
            { what: "a share sheet that cannot share copies instead", share: "fails", clipboard: "stub",
              press: ".festling-card-share",
              want: { shared: false, copied: true, status: "Link copied: paste it into a message to send the greeting." } },
            { what: "Copy link without a clipboard", share: false, clipboard: "none", press: ".festling-card-copy",
              want: { shared: false, copied: null, selected: true } },
        ];
        for (const c of cases) {
            const page = await WatchedPage(browser);
            await page.setViewport({ width: 1024, height: 768, deviceScaleFactor: 1 });
            await page.goto(served.url);
            await page.waitForFunction(() => Number(document.body.dataset.frames) > 0, { timeout: 30000 });
            await page.evaluate((share, clipboard) => {
                window.offered = {};
                const define = (name, value) => Object.defineProperty(navigator, name, { value, configurable: true });
                if (share === true)
                    define("share", async data => { window.offered.shared = data; });
                else if (share === "fails")
                    define("share", async () => { throw new DOMException("no share target", "NotAllowedError"); });
                else
                    define("share", undefined);
                define("clipboard", clipboard === "stub"
                    ? { writeText: async text => { window.offered.copied = text; } } : undefined);
                window.FestlingCard.open({ name: "sled", folder: "downhill", message: "Season's greetings" });
            }, c.share, c.clipboard);
            await page.waitForFunction(() => document.body.dataset.card === "open", { timeout: 30000 });
            // The greeting shown, from the send area; then one made anew.
            for (const [message, make] of [["Season's greetings", false], ["Dear Anna,\nMerry Christmas!", true]]) {
                if (make) {
                    await page.click(".festling-card-done");
                    await page.click(".festling-card-area[data-kind=personalise]");
                    await page.evaluate(m => { document.getElementById("festling-card-message").value = m; }, message);
                    await page.click(".festling-card-personalise button[type=submit]");
                } else {
                    await page.click(".festling-card-area[data-kind=send]");
                }
                const want = served.url + "#m=" + encodeURIComponent(message);
                const panel = await page.evaluate(() => ({
                    link: document.getElementById("festling-card-link-text").value,
                    notice: !document.querySelector(".festling-card-file-notice").hidden,
                    share: !document.querySelector(".festling-card-share").hidden,
                    copy: !document.querySelector(".festling-card-copy").hidden }));
                assert.deepEqual(panel, { link: want, notice: false, share: c.share !== false, copy: true },
                                 `${c.what}, ${JSON.stringify(message)}: the panel`);
                await page.evaluate(() => { window.offered = {}; });
                await page.click(c.press);
                await page.waitForFunction(() => !document.querySelector(".festling-card-status").hidden);
                const got = await page.evaluate(() => {
                    const field = document.getElementById("festling-card-link-text");
                    return { shared: window.offered.shared || null, copied: window.offered.copied || null,
                             status: document.querySelector(".festling-card-status").textContent,
                             selected: document.activeElement === field && field.selectionStart === 0 &&
                                       field.selectionEnd === field.value.length };
                });
                if (c.want.shared)
                    assert.deepEqual(got.shared, { title: "Festling", url: want }, `${c.what}: what was shared`);
                else
                    assert.equal(got.shared, null, `${c.what}: nothing shared`);
                assert.equal(got.copied, c.want.copied ? want : null, `${c.what}: what was copied`);
                if (c.want.status)
                    assert.equal(got.status, c.want.status, `${c.what}: what the card says`);
                if (c.want.selected) {
                    assert.ok(got.selected, `${c.what}: the link is selected for the user to copy`);
                    assert.match(got.status, /^(Link copied|The link is selected: copy it with Ctrl\+C)/, `${c.what}: what the card says`);
                }
                assert.deepEqual(await MessageOf(browser, want), { text: message.replace(/\r\n/g, "\n"), from: "link" },
                                 `${c.what}: the link's message`);
            }
            const problems = page.problems.filter(p => !p.startsWith(`network: ${served.origin}/`));
            assert.deepEqual(problems, [], `${c.what}: console errors, warnings or network requests`);
            await page.close();
            console.log(`ok: from a web host, ${c.what} sends the page's link with the message`);
        }
    } finally {
        await served.Close();
    }
}

// A control's accessible name, as the DOM gives it.
function NameOf() {
    return `element => {
        const labelled = element.getAttribute("aria-labelledby");
        if (element.getAttribute("aria-label"))
            return element.getAttribute("aria-label");
        if (labelled)
            return labelled.split(" ").map(id => document.getElementById(id).textContent).join(" ");
        if (element.labels && element.labels.length > 0)
            return element.labels[0].textContent;
        return element.textContent.trim();
    }`;
}

// Every control of the card has a name and is a target a finger can hit,
// at a phone's size too; the text box and the link field are labelled.
async function CheckNames(browser, url) {
    const cases = [
        { what: "a desktop", viewport: { width: 1024, height: 768, deviceScaleFactor: 1 } },
        { what: "a phone held upright", viewport: { width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true } },
    ];
    for (const c of cases) {
        const page = await OpenCard(browser, url, c.viewport);
        await page.click(".festling-card-area[data-kind=send]");
        const controls = await page.evaluate(nameOf => {
            const name = eval(nameOf);
            const dialog = document.getElementById("festling-card");
            const all = [...dialog.querySelectorAll("button, a[href], input, textarea")];
            return {
                dialog: name(dialog), role: dialog.getAttribute("role") || dialog.tagName.toLowerCase(),
                controls: all.map(e => {
                    const box = e.getBoundingClientRect();
                    return { tag: e.tagName.toLowerCase(), name: name(e), shown: !e.closest("[hidden]"),
                             width: box.width, height: box.height };
                }),
            };
        }, NameOf());
        assert.equal(controls.role, "dialog", `${c.what}: the card is a dialog`);
        assert.ok(controls.dialog.length > 0, `${c.what}: the card's name`);
        const names = controls.controls.map(e => e.name);
        for (const want of ["Close", "Personalise: write your own message", "Send this greeting", "Privacy policy",
                            "Enter your message below (at most 255 characters, a line break counting as two).",
                            "Link to this greeting:", "OK", "Cancel", "Copy link", "Done"])
            assert.ok(names.includes(want), `${c.what}: a control named "${want}" among ${JSON.stringify(names)}`);
        assert.deepEqual(controls.controls.filter(e => e.name === ""), [], `${c.what}: controls without a name`);
        const small = controls.controls.filter(e => e.shown && e.tag !== "input" && (e.width < 44 || e.height < 44));
        assert.deepEqual(small, [], `${c.what}: shown controls smaller than 44 x 44 CSS pixels`);
        assert.deepEqual(page.problems, [], `${c.what}: console errors, warnings or network requests`);
        await page.close();
        console.log(`ok: on ${c.what} every control of the card has a name and is at least 44 x 44 CSS pixels`);
    }
}

// The active element: its name, and whether the card holds it.
function Focused(page) {
    return page.evaluate(nameOf => {
        const element = document.activeElement;
        return { name: element === document.body ? "(body)" : eval(nameOf)(element),
                 inCard: element.closest("#festling-card") !== null, id: element.id };
    }, NameOf());
}

// Tabs until the control named name has the focus; the card keeps the
// focus all the way round.
async function TabTo(page, name, what) {
    const seen = [];
    for (let i = 0; i < 20; ++i) {
        const focused = await Focused(page);
        if (focused.name === name)
            return;
        assert.ok(focused.inCard, `${what}: the focus left the card at ${focused.name} after ${JSON.stringify(seen)}`);
        seen.push(focused.name);
        await page.keyboard.press("Tab");
    }
    assert.fail(`${what}: Tab never reached "${name}": ${JSON.stringify(seen)}`);
}

// The card by keyboard alone, with and without <dialog>: from a control of
// the page into the card, every area reached with Tab, Personalise and OK
// with Enter, Done with Space, Escape out, and the focus back where it was.
async function CheckKeyboard(browser, url) {
    const cases = [
        { what: "the card", dialog: true },
        { what: "the card in a browser without <dialog>", dialog: false },
    ];
    for (const c of cases) {
        const page = await WatchedPage(browser);
        await page.setViewport({ width: 1024, height: 768, deviceScaleFactor: 1 });
        await page.goto(url);
        await page.waitForFunction(() => Number(document.body.dataset.frames) > 0, { timeout: 30000 });
        await CatchLinks(page);
        await page.evaluate(dialog => {
            if (!dialog)
                delete HTMLDialogElement.prototype.showModal;
            const opener = Object.assign(document.createElement("button"), { id: "opener", textContent: "Open the card" });
            opener.addEventListener("click", () =>
                window.FestlingCard.open({ name: "sled", folder: "downhill", message: "Season's greetings" }));
            document.body.append(opener);
            opener.focus();
        }, c.dialog);
        await page.keyboard.press("Enter");
        await page.waitForFunction(() => document.body.dataset.card === "open", { timeout: 30000 });
        const shape = await page.evaluate(() => {
            const dialog = document.getElementById("festling-card");
            return { tag: dialog.tagName.toLowerCase(), role: dialog.getAttribute("role"),
                     modal: dialog.getAttribute("aria-modal"), open: dialog.matches("[open]") };
        });
        assert.deepEqual(shape, c.dialog ? { tag: "dialog", role: null, modal: null, open: true }
                                         : { tag: "div", role: "dialog", modal: "true", open: true }, `${c.what}: its element`);
        assert.equal((await Focused(page)).inCard, true, `${c.what}: the focus is in the card`);
        await TabTo(page, "Privacy policy", c.what);
        await page.keyboard.press("Enter");
        assert.deepEqual(await page.evaluate(() => window.caughtLinks.map(l => l.href)), [`${makerSite}/documents/privacy/festling`],
                         `${c.what}: Enter on a link area opens it`);
        await TabTo(page, "Personalise: write your own message", c.what);
        await page.keyboard.press("Enter");
        assert.equal((await Focused(page)).id, "festling-card-message", `${c.what}: Enter personalises, into the text box`);
        await page.keyboard.type("Dear Anna");
        await page.keyboard.press("Tab");
        assert.equal((await Focused(page)).name, "OK", `${c.what}: Tab from the text to OK`);
        await page.keyboard.press("Enter");
        await page.waitForFunction(() => !document.querySelector(".festling-card-send").hidden);
        const made = await Focused(page);
        assert.deepEqual([made.inCard, made.name], [true, "Download the card as one file (festling-anna.html)"],
                         `${c.what}: after OK the focus is on what comes next`);
        await TabTo(page, "Done", c.what);
        await page.keyboard.press(" ");
        await page.waitForFunction(() => document.querySelector(".festling-card-send").hidden);
        assert.equal((await Focused(page)).name, "Send this greeting", `${c.what}: Space on Done, back to the card`);
        // Every area, once round.
        const names = new Set();
        for (let i = 0; i < 12; ++i) {
            await page.keyboard.press("Tab");
            const focused = await Focused(page);
            assert.ok(focused.inCard, `${c.what}: Tab keeps the focus in the card (${focused.name})`);
            names.add(focused.name);
        }
        for (const want of ["Close", "Personalise: write your own message", "Send this greeting", "Privacy policy"])
            assert.ok(names.has(want), `${c.what}: Tab reaches "${want}" (${JSON.stringify([...names])})`);
        await page.keyboard.press("Escape");
        await page.waitForFunction(() => document.body.dataset.card === "closed");
        assert.equal((await Focused(page)).id, "opener", `${c.what}: the focus is back where it came from`);
        assert.deepEqual(page.problems, [], `${c.what}: console errors, warnings or network requests`);
        await page.close();
        console.log(`ok: ${c.what} by keyboard alone, the focus given back as it closes`);
    }
}

async function main() {
    const picture = ReadFig(fs.readFileSync(pictureFig)), animation = ReadFig(fs.readFileSync(animationFig));
    cardWidth = picture.images[0].width;
    const config = fs.readFileSync(configPath);
    const nul = config.indexOf(0);
    const areaCode = config.subarray(0, nul < 0 ? Math.min(config.length, 255) : nul).toString("latin1") || "x";
    const url = pathToFileURL(pagePath).href;
    const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "festling-web-card-"));
    try {
        await WithBrowser(async browser => {
            await CheckPictures(browser, url, picture, animation);
            await CheckLinks(browser, url, areaCode);
            await CheckKeys(browser, url);
            await CheckPersonalise(browser, url, scratch);
            await CheckClose(browser, url);
            await CheckSending(browser, pagePath);
            await CheckNames(browser, url);
            await CheckKeyboard(browser, url);
            await CheckDownloadNames(browser, url);
        });
    } finally {
        fs.rmSync(scratch, { recursive: true, force: true });
    }
}

main().catch(error => { console.error(error); process.exit(1); });
