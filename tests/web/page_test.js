// The web edition in each engine (FESTLING_BROWSER): the page opened from
// disk shows the title card with the art's own pixels, centred, enlarged by
// whole pixels at the scale the window and devicePixelRatio give, lays
// itself out again on a resize, and logs no error; it carries the program's icon and a description; a browser without
// what the page needs gets a message in words, and no tune.
// Usage: node page_test.js PAGE.html FIG351.fig
"use strict";
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { pathToFileURL } = require("node:url");
const { WithBrowser, WatchedPage, engine } = require("./browser");
const { DecodeFirstImage } = require("./fig");
const { LoadArt, Snapshot, CheckSnapshot } = require("./frame_check");

const [pagePath, figPath] = process.argv.slice(2);
const kLargestPage = 512 * 1024;
const kTitleCardId = 2;

// The frame's pixels travel as base64: a frame at ratio 2 as a list of
// numbers is more than a browser's WebDriver BiDi hands over whole.
async function CanvasState(page) {
    const state = await page.evaluate(() => {
        const { width, height, data } = window.FestlingStagePixels();
        let text = "";
        for (let i = 0; i < data.length; i += 0x8000)
            text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
        return {
            width, height, scale: Number(document.body.dataset.scale),
            box: document.getElementById("stage").getBoundingClientRect().toJSON(), pixels: btoa(text),
            frames: Number(document.body.dataset.frames),
        };
    });
    state.pixels = Buffer.from(state.pixels, "base64");
    return state;
}

// Every pixel of the frame: the card's art pixel as a uniform k x k block
// where the card lies, see-through elsewhere.
function CheckFrame(state, art, name) {
    const k = state.scale, stageW = Math.floor(state.width / k), stageH = Math.floor(state.height / k);
    const left = Math.floor((stageW - art.width) / 2), top = Math.floor((stageH - art.height) / 2);
    let mismatches = 0;
    for (let y = 0; y < state.height; ++y) {
        for (let x = 0; x < state.width; ++x) {
            const sx = Math.floor(x / k) - left, sy = Math.floor(y / k) - top;
            const i = (y * state.width + x) * 4;
            const inside = sx >= 0 && sy >= 0 && sx < art.width && sy < art.height;
            const want = inside ? [...art.pixels[sy][sx], 255] : [0, 0, 0, 0];
            const got = Array.from(state.pixels.subarray(i, i + 4));
            if (got.some((v, c) => v !== want[c]) && ++mismatches <= 3)
                console.error(`${name}: (${x}, ${y}) is ${got}, the art says ${want}`);
        }
    }
    assert.equal(mismatches, 0, `${name}: pixels that differ from the art`);
}

async function main() {
    const size = fs.statSync(pagePath).size;
    assert.ok(size <= kLargestPage, `the page is ${size} bytes`);
    console.log(`page: ${size} bytes`);
    const art = DecodeFirstImage(fs.readFileSync(figPath));
    const allArt = LoadArt(path.dirname(figPath));
    await WithBrowser(async browser => {
        const cases = [
            // resized: the scale once the window is made 800 x 600 at the same ratio.
            { name: "1024 x 768 at ratio 1", width: 1024, height: 768, ratio: 1, scale: 1, resized: 1 },
            { name: "1024 x 768 at ratio 2", width: 1024, height: 768, ratio: 2, scale: 2, resized: 2 },
            { name: "1024 x 768 at ratio 1.25", width: 1024, height: 768, ratio: 1.25, scale: 1, resized: 1 },
            { name: "600 x 450 at ratio 2: k = 2 does not fit", width: 600, height: 450, ratio: 2, scale: 1, resized: 2 },
            { name: "700 x 500 at ratio 3", width: 700, height: 500, ratio: 3, scale: 3, resized: 3 },
        ];
        for (const c of cases) {
            const page = await WatchedPage(browser);
            await page.setViewport({ width: c.width, height: c.height, deviceScaleFactor: c.ratio });
            await page.goto(pathToFileURL(pagePath).href);
            await page.waitForFunction(() => Number(document.body.dataset.frames) >= 1, { timeout: 30000 });
            const state = await CanvasState(page);
            assert.equal(state.scale, c.scale, `${c.name}: scale`);
            // The canvas is centred in the window, in CSS pixels.
            assert.ok(Math.abs(state.box.x * 2 + state.box.width - c.width) <= 1, `${c.name}: centred across`);
            assert.ok(Math.abs(state.box.y * 2 + state.box.height - c.height) <= 1, `${c.name}: centred down`);
            CheckFrame(state, art, c.name);

            // A resize lays the stage out again on the new window: the scene
            // plays on the new window's usable screen, the title card (while
            // it shows) centred there; every pixel as the actors' looks say.
            // (The ratio stays: a window's size changes, not its display.)
            const layouts = await page.evaluate(() => Number(document.body.dataset.layouts));
            await page.setViewport({ width: 800, height: 600, deviceScaleFactor: c.ratio });
            await page.waitForFunction(n => Number(document.body.dataset.layouts) > n, { timeout: 30000 }, layouts);
            const resized = await Snapshot(page);
            const ratio = await page.evaluate(() => window.devicePixelRatio);
            assert.equal(resized.scale, c.resized, `${c.name}, resized: scale`);
            const screen = [800, 600].map(side => Math.floor(Math.round(side * ratio) / c.resized));
            assert.deepEqual([resized.screen.width, resized.screen.height], screen, `${c.name}, resized: the new usable screen`);
            assert.ok(Math.abs(resized.box.x * 2 + resized.box.width - 800) <= 1, `${c.name}, resized: centred across`);
            assert.ok(Math.abs(resized.box.y * 2 + resized.box.height - 600) <= 1, `${c.name}, resized: centred down`);
            const title = resized.looks.find(l => l.id === kTitleCardId && l.shown);
            if (title)
                assert.deepEqual([title.left, title.top], [Math.floor((screen[0] - art.width) / 2), Math.floor((screen[1] - art.height) / 2)],
                                 `${c.name}, resized: the title card centred`);
            assert.equal(CheckSnapshot(resized, allArt, `${c.name}, resized to 800 x 600`).differing, 0,
                         `${c.name}, resized: pixels that differ from the art`);
            assert.deepEqual(page.problems, [], `${c.name}: console errors, warnings or network requests`);
            await page.close();
            console.log(`ok: ${c.name}`);
        }

        // The page's icon is the program's own, inside the page; a
        // description and a preview's title and text for a link to it.
        {
            const page = await WatchedPage(browser);
            await page.goto(pathToFileURL(pagePath).href);
            const head = await page.evaluate(() => ({
                icon: document.querySelector('link[rel="icon"]').href,
                description: document.querySelector('meta[name="description"]').content,
                ogTitle: document.querySelector('meta[property="og:title"]').content,
                ogDescription: document.querySelector('meta[property="og:description"]').content,
            }));
            const icon = fs.readFileSync(path.join(path.dirname(figPath), "festling.ico"));
            assert.equal(head.icon, `data:image/x-icon;base64,${icon.toString("base64")}`, "the page's icon is the program's");
            for (const field of ["description", "ogTitle", "ogDescription"])
                assert.ok(head[field].length > 10, `the page's ${field}`);
            assert.deepEqual(page.problems, [], "head: console errors, warnings or network requests");
            await page.close();
            console.log("ok: the program's icon and the page's description");
        }

        // A browser without what the page needs: a copy of the page with
        // the capability taken away before anything runs. The page says what
        // is missing and what to use; no ride, no offer of the tune.
        const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "festling-web-page-"));
        try {
            const source = fs.readFileSync(pagePath, "utf8");
            const lacks = [
                { name: "DecompressionStream", script: "delete window.DecompressionStream;" },
                { name: "WebAssembly", script: "delete window.WebAssembly;" },
            ];
            for (const lack of lacks) {
                const copy = path.join(scratch, `without-${lack.name}.html`);
                fs.writeFileSync(copy, source.replace("<head>", `<head>\n<script>${lack.script}</script>`));
                const page = await WatchedPage(browser);
                await page.goto(pathToFileURL(copy).href);
                await page.waitForFunction(() => document.body.dataset.problem !== undefined, { timeout: 30000 });
                const told = await page.evaluate(() => {
                    const problem = document.getElementById("problem");
                    const box = problem.getBoundingClientRect();
                    return { text: problem.textContent, seen: !problem.hidden && box.width > 0 && box.height > 0,
                             tune: document.body.dataset.tune, note: !document.getElementById("tune-note").hidden,
                             frames: document.body.dataset.frames };
                });
                assert.ok(told.seen, `without ${lack.name}: the message shows`);
                assert.ok(told.text.includes(lack.name) && /Firefox|Chrome|Safari/.test(told.text),
                          `without ${lack.name}: says what is missing and what to use (${told.text})`);
                assert.equal(told.tune, "none", `without ${lack.name}: no tune`);
                assert.equal(told.note, false, `without ${lack.name}: no offer of the tune`);
                assert.equal(told.frames, undefined, `without ${lack.name}: no ride`);
                // A click does not start a tune over nothing.
                await page.mouse.click(100, 100);
                assert.equal(await page.evaluate(() => document.body.dataset.tune), "none", `without ${lack.name}: still no tune`);
                assert.deepEqual(page.problems, [], `without ${lack.name}: console errors`);
                await page.close();
                console.log(`ok: without ${lack.name} the page says so`);
            }
        } finally {
            fs.rmSync(scratch, { recursive: true, force: true });
        }
    });

    // With scripts off the page says that it needs them: Chromium turns
    // them off for a page, Firefox for the whole browser; WebKit's driver
    // cannot.
    if (engine === "webkit") {
        console.log("skipped: scripts off (WebKitWebDriver cannot turn them off)");
        return;
    }
    await WithBrowser(async browser => {
        const page = await WatchedPage(browser);
        if (engine === "chromium")
            await page.setJavaScriptEnabled(false);
        await page.goto(pathToFileURL(pagePath).href);
        const told = await page.evaluate(() => {
            const notice = document.querySelector(".festling-notice.problem");
            const box = notice ? notice.getBoundingClientRect() : { width: 0, height: 0 };
            return { text: notice ? notice.textContent : "", seen: box.width > 0 && box.height > 0,
                     frames: document.body.dataset.frames };
        });
        assert.ok(told.seen && /needs JavaScript/.test(told.text), `scripts off: the notice shows (${told.text})`);
        assert.equal(told.frames, undefined, "scripts off: no ride");
        await page.close();
        console.log("ok: with scripts off the page says so");
    }, { scripts: false });
}

main().catch(error => { console.error(error); process.exit(1); });
