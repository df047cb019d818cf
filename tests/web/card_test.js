// The web page's greeting card in headless Chromium: its picture and
// animation with the art's own pixels at the page's scale, each link area
// opening the program's URL in a new tab (the request caught before it
// leaves), the cursors, Ctrl+M, personalising into a link and a downloaded
// page that both carry the message, the close after two minutes (on the
// browser's virtual clock), and no console error.
// Usage: node card_test.js PAGE.html FIG1200.fig FIG1201.fig CONFIG.bin PRODUCT-SITE MAKER-SITE
"use strict";
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const zlib = require("node:zlib");
const { pathToFileURL } = require("node:url");
const { WithBrowser, WatchedPage } = require("./browser");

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

async function CheckLinks(browser, url, areaCode) {
    // Link requests are caught before they leave the machine and refused.
    const session = await browser.target().createCDPSession();
    const requested = [];
    session.on("Fetch.requestPaused", event => {
        requested.push(event.request.url);
        session.send("Fetch.failRequest", { requestId: event.requestId, errorReason: "BlockedByClient" }).catch(() => {});
    });
    await session.send("Fetch.enable", { patterns: [{ urlPattern: "http*" }] });
    // At scale 2 in a window of ratio 1, so that a picture point is not a page point.
    const page = await OpenCard(browser, url, { width: 1280, height: 1024, deviceScaleFactor: 1 }, 2);
    const cases = [
        ["the picture", { x: 300, y: 100 }, `${productSite}/index.asp?type=sled&area=1`, "link"],
        ["the bottom strip carries the area code", { x: 5, y: 300 }, `${productSite}/index.asp?type=sled&area=${areaCode}`, "link"],
        ["send", { x: 400, y: 30 }, `${productSite}/index.asp?type=sled&fs=downhill&area=send`, "send"],
        ["just right of send is the picture", { x: 456, y: 30 }, `${productSite}/index.asp?type=sled&area=1`, "link"],
        ["the maker", { x: 50, y: 250 }, makerSite, "link"],
        ["the privacy policy", { x: 430, y: 260 }, `${makerSite}/documents/privacy/festling`, "link"],
    ];
    for (const [what, point, want, cursor] of cases) {
        const at = await PagePoint(page, point);
        await page.mouse.move(at.x, at.y);
        assert.equal(await page.evaluate(() => document.querySelector(".festling-card-face").dataset.cursor), cursor,
                     `${what}: the cursor`);
        const before = requested.length;
        await page.mouse.click(at.x, at.y);
        const deadline = Date.now() + 10000;
        while (requested.length === before && Date.now() < deadline)
            await new Promise(resolve => setTimeout(resolve, 20));
        // As the browser asks for it: a site's root with its slash.
        assert.deepEqual(requested.slice(before), [new URL(want).href], what);
        assert.equal(await page.evaluate(() => document.body.dataset.card), "open", `${what}: the card stays open`);
        for (const other of await browser.pages())
            if (other !== page)
                await other.close();
        console.log(`ok: a click on ${what} opens ${want}`);
    }
    const at = await PagePoint(page, kPersonalise);
    await page.mouse.move(at.x, at.y);
    assert.equal(await page.evaluate(() => document.querySelector(".festling-card-face").dataset.cursor), "personalise");
    assert.deepEqual(page.problems, [], "links: console errors, warnings or network requests");
    await page.close();
    await session.send("Fetch.disable");
    await session.detach();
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
    assert.deepEqual(page.problems, [], `${url}: console errors, warnings or network requests`);
    await page.close();
    return got;
}

async function CheckPersonalise(browser, url, scratch) {
    const page = await OpenCard(browser, url, { width: 1024, height: 768, deviceScaleFactor: 1 });
    const session = await browser.target().createCDPSession();
    await session.send("Browser.setDownloadBehavior", { behavior: "allowAndName", downloadPath: scratch, eventsEnabled: true });
    const downloads = new Map();
    session.on("Browser.downloadWillBegin", e => downloads.set(e.guid, { name: e.suggestedFilename }));
    session.on("Browser.downloadProgress", e => { if (downloads.has(e.guid)) downloads.get(e.guid).state = e.state; });
    const cases = [
        ["a line break", "Merry Christmas,\nAnna!", true],
        ["text beyond Windows-1252", kUnicode, true],
        ["HTML's own characters", `<b>"Tom" & 'Ann'</b> &amp;`, true],
        ["255 with a line break counting two", letters(253) + "\n", true],
        ["one too many", letters(254) + "\n", false],
        ["nothing", "", false],
    ];
    for (const [what, text, accepted] of cases) {
        const at = await PagePoint(page, kPersonalise);
        await page.mouse.click(at.x, at.y);
        await page.waitForFunction(() => !document.querySelector(".festling-card-personalise").hidden);
        const made = await page.evaluate(() => Number(document.getElementById("festling-card").dataset.made || 0));
        await page.evaluate(t => { document.querySelector(".festling-card-personalise textarea").value = t; }, text);
        await page.click(".festling-card-personalise button[type=submit]");
        if (!accepted) {
            const state = await page.evaluate(() => ({
                asked: !document.querySelector(".festling-card-personalise").hidden,
                kept: document.querySelector(".festling-card-personalise textarea").value,
                made: Number(document.getElementById("festling-card").dataset.made || 0),
            }));
            assert.deepEqual(state, { asked: true, kept: text, made }, `${what}: refused, the text kept`);
            await page.click(".festling-card-personalise button[type=button]");
            console.log(`ok: ${what} is refused and kept`);
            continue;
        }
        await page.waitForFunction(n => Number(document.getElementById("festling-card").dataset.made) === n + 1, {}, made);
        const link = await page.evaluate(() => document.querySelector(".festling-card-link").href);
        assert.ok(link.startsWith(pathToFileURL(pagePath).href + "#m="), `${what}: the link is this page's`);
        assert.deepEqual(await MessageOf(browser, link), { text, from: "link" }, `${what}: the link's message`);

        const before = new Set(downloads.keys());
        await page.click(".festling-card-download");
        const deadline = Date.now() + 20000;
        let guid = null;
        while (Date.now() < deadline) {
            guid = [...downloads.keys()].find(g => !before.has(g) && downloads.get(g).state === "completed") || null;
            if (guid !== null)
                break;
            await new Promise(resolve => setTimeout(resolve, 50));
        }
        assert.notEqual(guid, null, `${what}: the page downloads`);
        assert.equal(downloads.get(guid).name, "festling.html", `${what}: the file's name`);
        const file = path.join(scratch, `${guid}.html`);
        fs.renameSync(path.join(scratch, guid), file);
        assert.ok(fs.statSync(file).size <= 512 * 1024, `${what}: the page's size`);
        assert.deepEqual(await MessageOf(browser, pathToFileURL(file).href), { text, from: "page" },
                         `${what}: the downloaded page's message`);
        console.log(`ok: ${what} goes into the link and the downloaded page`);
    }
    assert.deepEqual(page.problems, [], "personalise: console errors, warnings or network requests");
    await session.detach();
    await page.close();
}

// The countdown on the browser's virtual clock: still open at 119 ticks,
// closed at the 120th, a click on the way not starting it again.
async function CheckClose(browser, url) {
    const page = await OpenCard(browser, url, { width: 1024, height: 768, deviceScaleFactor: 1 });
    await page.evaluate(() => {
        window.addEventListener("festling-card-closed", () => { document.body.dataset.closedEvent = "yes"; });
    });
    const session = await page.target().createCDPSession();
    async function Advance(ms) {
        const expired = new Promise(resolve => session.once("Emulation.virtualTimeBudgetExpired", resolve));
        await session.send("Emulation.setVirtualTimePolicy", { policy: "advance", budget: ms });
        await expired;
        return page.evaluate(() => {
            const dialog = document.getElementById("festling-card");
            return { card: document.body.dataset.card, ticks: dialog ? Number(dialog.dataset.closeCountdown) : "gone",
                     event: document.body.dataset.closedEvent || "none" };
        });
    }
    assert.deepEqual(await Advance(60500), { card: "open", ticks: 60, event: "none" }, "after a minute");
    // Opening and leaving the message pauses the count and starts its second anew.
    // Clicks at points: the virtual clock stands still between the steps,
    // and with it the frames that page.click waits for.
    const at = await PagePoint(page, kPersonalise);
    await page.mouse.click(at.x, at.y);
    const cancel = await page.evaluate(() =>
        document.querySelector(".festling-card-personalise button[type=button]").getBoundingClientRect().toJSON());
    await page.mouse.click(cancel.x + cancel.width / 2, cancel.y + cancel.height / 2);
    assert.equal(await PersonaliseShown(page), false, "the message left");
    // The count goes on from 60, a second after the click: 119 at 119.5 s, 120 at 120.5 s.
    assert.deepEqual(await Advance(59500), { card: "open", ticks: 119, event: "none" }, "at 120 seconds");
    assert.deepEqual(await Advance(1000), { card: "closed", ticks: "gone", event: "yes" }, "at 121 seconds");
    console.log("ok: the card closes itself after two minutes");
    assert.deepEqual(page.problems, [], "close: console errors, warnings or network requests");
    await session.detach();
    await page.close();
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
        });
    } finally {
        fs.rmSync(scratch, { recursive: true, force: true });
    }
}

main().catch(error => { console.error(error); process.exit(1); });
