// The ride for everyone who gets the greeting, in each engine: on a phone
// held upright (390 x 844 CSS pixels at 3 device pixels each, by touch;
// where the engine's driver can make one), by keyboard alone, with less motion asked for, and through a
// resize in the middle of the ride. Every frame checked is compared pixel
// for pixel with the art; no console errors.
// Usage: node reach_test.js PAGE.html FIG-FOLDER
"use strict";
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { pathToFileURL } = require("node:url");
const { WithBrowser, engine } = require("./browser");
const { LoadArt } = require("./frame_check");
const steps = require("./ride_steps");
const { kWait, kIds, kDrift, kBoardX, kBoardY, Open, WaitShown, WaitWriting, ClientPoint, ActorPoint, ClickBoard,
        WaitCard } = steps;

const [pagePath, figFolder] = process.argv.slice(2);
const art = LoadArt(figFolder);
const kLeastTarget = 44;

async function Check(page, name) {
    return steps.Check(page, art, name);
}

// The rectangle of an element in CSS pixels, and whether it can be seen.
async function Box(page, selector) {
    return page.evaluate(selector => {
        const element = document.querySelector(selector);
        const box = element.getBoundingClientRect();
        const style = getComputedStyle(element);
        return { left: box.left, top: box.top, right: box.right, bottom: box.bottom, width: box.width,
                 height: box.height, seen: element.closest("[hidden]") === null && style.display !== "none" &&
                 style.visibility !== "hidden" && Number(style.opacity) > 0 && box.width > 0 };
    }, selector);
}

// What has the keyboard's focus: its id, its board, its text, and whether
// its focus is drawn.
async function Focused(page) {
    return page.evaluate(() => {
        const element = document.activeElement;
        const style = getComputedStyle(element);
        return { id: element.id, board: element.dataset.board || null, name: element.textContent.trim(),
                 drawn: style.outlineStyle !== "none" && parseFloat(style.outlineWidth) >= 2 };
    });
}

async function Phone(browser, url) {
    const name = "a phone held upright";
    const page = await Open(browser, url, { width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
    const layout = await page.evaluate(() => {
        const stage = document.getElementById("stage");
        return { scale: Number(document.body.dataset.scale), width: Number(stage.dataset.width),
                 touchAction: getComputedStyle(stage).touchAction,
                 viewport: document.querySelector('meta[name="viewport"]').content };
    });
    // Whole device pixels: two per art pixel fill 1170 of them with a
    // 585-pixel-wide screen; three would not hold the signpost.
    assert.equal(layout.scale, 2, `${name}: the scale`);
    assert.equal(layout.width, 1170, `${name}: the ride fills the width`);
    assert.notEqual(layout.touchAction, "none", `${name}: pinching and panning stay the browser's`);
    assert.ok(!/user-scalable\s*=\s*no|maximum-scale\s*=\s*1(\D|$)/.test(layout.viewport), `${name}: zoom allowed`);
    // The signpost, the sled's path and the drift lie inside the window.
    const from = await ClientPoint(page, 232, 4), to = await ClientPoint(page, 589, 307);
    assert.ok(from.x >= 0 && from.y >= 0 && to.x <= 390 && to.y <= 844,
              `${name}: the ride's middle in the window (${JSON.stringify([from, to])})`);
    await Check(page, `${name}: the title card`);

    // The boards are smaller than a finger here: a bar of buttons offers
    // them, each at least 44 CSS pixels; the boards' art answers a tap too.
    await WaitShown(page, kIds.sign);
    await page.waitForFunction(() => !document.getElementById("boards").hidden, kWait);
    for (let board = 1; board <= 4; ++board) {
        const box = await Box(page, `.board[data-board="${board}"]`);
        assert.ok(box.seen && box.width >= kLeastTarget && box.height >= kLeastTarget,
                  `${name}: board ${board}'s button is a finger's size (${box.width} x ${box.height})`);
    }
    const tap = async selector => {
        const box = await Box(page, selector);
        await page.touchscreen.tap((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    };
    await tap('.board[data-board="1"]');
    await WaitShown(page, kIds.bigTree);
    await Check(page, `${name}: a tap on the bear's button`);
    const board2 = await ClientPoint(page, kBoardX, kBoardY[1]);
    await page.touchscreen.tap(board2.x, board2.y);
    await WaitShown(page, kIds.boy);
    await Check(page, `${name}: a tap on the snowball fight's board`);
    await tap('.board[data-board="4"]');
    await WaitShown(page, kIds.obstacle, kDrift);
    await WaitWriting(page);
    const { ink } = await Check(page, `${name}: the message on the drift`);
    assert.ok(ink > 50, `${name}: the message is written (${ink} dark pixels)`);
    const drift = await ActorPoint(page, kIds.obstacle);
    await page.touchscreen.touchStart(drift.x, drift.y);
    await WaitCard(page);
    await page.touchscreen.touchEnd();
    assert.deepEqual(page.problems, [], `${name}: console errors`);
    await page.close();
    console.log(`ok: ${name}`);
}

async function Keyboard(browser, url) {
    const name = "the keyboard alone";
    const page = await Open(browser, url, { width: 1024, height: 768, deviceScaleFactor: 1 });
    const canvas = await page.evaluate(() => {
        const stage = document.getElementById("stage");
        return { role: stage.getAttribute("role"), label: stage.getAttribute("aria-label") || "" };
    });
    assert.equal(canvas.role, "img", `${name}: the ride is a picture`);
    assert.ok(canvas.label.length > 20, `${name}: the picture has a name`);
    await WaitShown(page, kIds.sign);
    await page.waitForFunction(() => !document.getElementById("boards").hidden, kWait);

    // Tab reaches the first board; Enter starts its event.
    await page.keyboard.press("Tab");
    let focus = await Focused(page);
    assert.equal(focus.board, "1", `${name}: Tab reaches the first board`);
    assert.ok(focus.name.length > 3 && focus.drawn, `${name}: the board has a name and its focus shows (${JSON.stringify(focus)})`);
    const over = await Box(page, '.board[data-board="1"]');
    const art = await ClientPoint(page, kBoardX, kBoardY[0]);
    assert.ok(art.x >= over.left && art.x <= over.right && art.y >= over.top && art.y <= over.bottom,
              `${name}: the button lies over its board`);
    await page.keyboard.press("Enter");
    await WaitShown(page, kIds.bigTree);
    await Check(page, `${name}: Enter on the bear's board`);

    // Space on the fourth board: the drift, and the message as text.
    for (let board = 2; board <= 4; ++board)
        await page.keyboard.press("Tab");
    focus = await Focused(page);
    assert.equal(focus.board, "4", `${name}: Tab reaches the fourth board`);
    await page.keyboard.press(" ");
    await WaitShown(page, kIds.obstacle, kDrift);
    await WaitWriting(page);
    const { ink } = await Check(page, `${name}: Space on the drift's board`);
    assert.ok(ink > 50, `${name}: the message is written (${ink} dark pixels)`);
    await page.waitForFunction(() => document.getElementById("greeting").textContent === document.body.dataset.message,
                               kWait);

    // Then the card's own button, shown once it has the focus.
    await page.keyboard.press("Tab");
    focus = await Focused(page);
    assert.equal(focus.id, "card-button", `${name}: Tab reaches the card`);
    const button = await Box(page, "#card-button");
    assert.ok(button.seen && button.width >= kLeastTarget && button.height >= kLeastTarget && focus.drawn,
              `${name}: the card's button shows with its focus`);
    await page.keyboard.press("Enter");
    await WaitCard(page);
    assert.deepEqual(page.problems, [], `${name}: console errors`);
    await page.close();

    // Shift+F10 opens the card during the ride.
    const second = await Open(browser, url, { width: 1024, height: 768, deviceScaleFactor: 1 });
    await WaitShown(second, kIds.sign);
    await second.keyboard.down("Shift");
    await second.keyboard.press("F10");
    await second.keyboard.up("Shift");
    await WaitCard(second);
    assert.deepEqual(second.problems, [], `${name}, Shift+F10: console errors`);
    await second.close();
    console.log(`ok: ${name}`);
}

// With less motion asked for (a copy of the page whose matchMedia says so
// before anything runs), the ride goes straight to the message without a
// click, and then the scenery stands still.
async function LessMotion(browser, folder) {
    const name = "less motion";
    const copy = path.join(folder, "calm.html");
    const ask = "const ask = window.matchMedia.bind(window); window.matchMedia = query => " +
        "/prefers-reduced-motion:\\s*reduce/.test(query) ? { matches: true, media: query, onchange: null, " +
        "addEventListener() {}, removeEventListener() {}, addListener() {}, removeListener() {} } : ask(query);";
    fs.writeFileSync(copy, fs.readFileSync(pagePath, "utf8").replace("<head>", `<head>\n<script>${ask}</script>`));
    const page = await Open(browser, pathToFileURL(copy).href, { width: 1024, height: 768, deviceScaleFactor: 1 });
    assert.equal(await page.evaluate(() => document.body.dataset.motion), "reduced", `${name}: the page knows`);
    await WaitShown(page, kIds.obstacle, kDrift);
    await WaitWriting(page);
    const { ink, snapshot } = await Check(page, `${name}: the message without a click`);
    assert.ok(ink > 50, `${name}: the message is written (${ink} dark pixels)`);
    // Five frames later the trees and the drift show what they showed (the
    // children's legs may still kick in the snow).
    await page.waitForFunction(n => Number(document.body.dataset.frames) >= n + 5, kWait, snapshot.frames);
    const later = await page.evaluate(() => window.FestlingLooks().looks);
    const scenery = [kIds.upperLane, kIds.lowerLane, kIds.bigTree, kIds.obstacle];
    const still = looks => JSON.stringify(looks.filter(l => scenery.includes(l.id)));
    assert.equal(still(later), still(snapshot.looks), `${name}: the scenery stands still`);
    assert.deepEqual(page.problems, [], `${name}: console errors`);
    await page.close();
    console.log(`ok: ${name}`);
}

// A resize in the middle of the ride lays it out again for the new window:
// the ride goes on where it was, every actor the scene places inside the
// smaller window.
async function Resize(browser, url) {
    const name = "a resize during the ride";
    const page = await Open(browser, url, { width: 1366, height: 768, deviceScaleFactor: 1 });
    await WaitShown(page, kIds.sign);
    await ClickBoard(page, 1);
    await WaitShown(page, kIds.bigTree);
    const layouts = await page.evaluate(() => Number(document.body.dataset.layouts));
    await page.setViewport({ width: 800, height: 600, deviceScaleFactor: 1 });
    await page.waitForFunction(n => Number(document.body.dataset.layouts) > n, kWait, layouts);
    const { snapshot } = await Check(page, `${name}: the frame after it`);
    assert.deepEqual(snapshot.screen, { width: 800, height: 600 }, `${name}: the new usable screen`);
    assert.deepEqual([snapshot.box.x, snapshot.box.y, snapshot.box.width, snapshot.box.height], [0, 0, 800, 600],
                     `${name}: the canvas fills the window`);
    const shown = snapshot.looks.filter(l => l.shown).map(l => l.id);
    assert.ok(shown.includes(kIds.sign) && shown.includes(kIds.sled) && !shown.includes(kIds.title),
              `${name}: the ride goes on (${shown})`);
    for (const id of [kIds.sign, kIds.sled]) {
        const l = snapshot.looks.find(look => look.id === id);
        assert.ok(l.left >= 0 && l.top >= 0 && l.right <= 800 && l.bottom <= 600,
                  `${name}: actor ${id} inside the window (${JSON.stringify(l)})`);
    }
    await ClickBoard(page, 4);
    await WaitShown(page, kIds.obstacle, kDrift);
    await WaitWriting(page);
    const { ink } = await Check(page, `${name}: the message after it`);
    assert.ok(ink > 50, `${name}: the message is written (${ink} dark pixels)`);
    assert.deepEqual(page.problems, [], `${name}: console errors`);
    await page.close();
    console.log(`ok: ${name}`);
}

async function main() {
    const url = pathToFileURL(pagePath).href;
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), "festling-reach-"));
    try {
        // WebKit's driver has no touch screen, and MiniBrowser's window is
        // no narrower than some 450 CSS pixels: no phone there.
        if (engine === "webkit")
            console.log("skipped: a phone held upright (WebKitWebDriver offers no touch screen and no window that narrow)");
        else
            await WithBrowser(browser => Phone(browser, url), { touch: true });
        await WithBrowser(async browser => {
            await Keyboard(browser, url);
            await LessMotion(browser, folder);
            await Resize(browser, url);
        });
    } finally {
        fs.rmSync(folder, { recursive: true, force: true });
    }
}

main().catch(error => { console.error(error); process.exit(1); });
