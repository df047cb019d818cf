// The ride in Debian's Chromium, headless, as the desktop scenarios play it:
// the title card, the sled riding, each of the four events from a click on
// its board, the message on the drift (the page's own, a personalised
// link's beyond Windows-1252, and that of a page festling-card wrote), the
// card from a right click and from a click once the message shows (the
// greeting offered again once it closes), and the same by touch: a tap on a
// board, a long press on an actor. Every frame
// checked is compared pixel for pixel with the art; no console errors.
// Usage: node ride_test.js PAGE.html FIG-FOLDER FESTLING-CARD
"use strict";
const assert = require("node:assert/strict");
const { execFileSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { pathToFileURL } = require("node:url");
const { WithBrowser } = require("./browser");
const { LoadArt, Snapshot, CheckSnapshot } = require("./frame_check");
const steps = require("./ride_steps");
const { kWait, kIds, kSnowman, kDrift, kBoardX, kBoardY, Open, WaitShown, ClientPoint, ActorPoint, ClickBoard, WaitCard,
        MessageBox } = steps;

const [pagePath, figFolder, cardTool] = process.argv.slice(2);
const art = LoadArt(figFolder);

// The frame now against the art; returns the message's ink.
async function Check(page, name) {
    return steps.Check(page, art, name);
}

// Once the card is asked for, the scene's actors are gone from the canvas.
async function ExpectSceneGone(page, name) {
    const snapshot = await Snapshot(page, { now: true });
    assert.ok(snapshot.looks.every(l => !l.shown), `${name}: every actor hidden for the card`);
    assert.equal(CheckSnapshot(snapshot, art, name).differing, 0, `${name}: the canvas is see-through`);
}

// The ride from the title card to the message on the drift, each step's
// frame checked; returns the message's snapshot.
async function Ride(page, name) {
    await Check(page, `${name}: the title card`);
    await WaitShown(page, kIds.sled);
    await WaitShown(page, kIds.sign);
    await Check(page, `${name}: the sled riding`);
    const events = [
        { board: 1, id: kIds.bigTree, what: "the bear's tree" },
        { board: 2, id: kIds.boy, what: "the snowball fight" },
        { board: 3, id: kIds.obstacle, picture: kSnowman, what: "the snowman" },
        { board: 4, id: kIds.obstacle, picture: kDrift, what: "the drift" },
    ];
    for (const e of events) {
        await ClickBoard(page, e.board);
        await WaitShown(page, e.id, e.picture);
        await Check(page, `${name}: board ${e.board}, ${e.what}`);
    }
    await page.waitForFunction(() => window.FestlingLooks().looks.some(l => l.writing), kWait);
    const { ink, snapshot } = await Check(page, `${name}: the message on the drift`);
    assert.ok(ink > 50, `${name}: the message is written on the drift (${ink} dark pixels)`);
    return snapshot;
}

async function main() {
    const url = pathToFileURL(pagePath).href;
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), "festling-ride-"));
    try {
        await WithBrowser(async browser => {
            const scenarios = [
                { name: "at scale 1", viewport: { width: 1024, height: 768, deviceScaleFactor: 1 } },
                { name: "at scale 2", viewport: { width: 1024, height: 768, deviceScaleFactor: 2 } },
            ];
            let ownMessage = null;
            for (const s of scenarios) {
                const page = await Open(browser, url, s.viewport);
                const message = await Ride(page, s.name);
                if (s.viewport.deviceScaleFactor === 1)
                    ownMessage = MessageBox(message);
                // Once the message shows, a click on an actor opens the card.
                const drift = await ActorPoint(page, kIds.obstacle);
                await page.mouse.click(drift.x, drift.y);
                await WaitCard(page);
                await ExpectSceneGone(page, s.name);
                assert.deepEqual(page.problems, [], `${s.name}: console errors, warnings or network requests`);
                await page.close();
                console.log(`ok: ${s.name}`);
            }

            // A right click on an actor opens the card at once, for the
            // scene's name and folder, with the page's message and scale.
            {
                const page = await Open(browser, url, { width: 1024, height: 768, deviceScaleFactor: 2 });
                await page.evaluate(() => {
                    const open = window.FestlingCard.open;
                    window.FestlingCard.open = details => {
                        window.cardDetails = details;
                        open(details);
                    };
                });
                const title = await ActorPoint(page, kIds.title);
                await page.mouse.click(title.x, title.y, { button: "right" });
                await WaitCard(page);
                await ExpectSceneGone(page, "right click");
                const details = await page.evaluate(() => window.cardDetails);
                const message = await page.evaluate(() => document.body.dataset.message);
                assert.deepEqual(details, { name: "sled", folder: "downhill", message: message, scale: 2 },
                                 "right click: what the card is told");
                assert.ok(await page.evaluate(() => document.querySelector("dialog.festling-card[open]") !== null),
                          "right click: the card's dialog shows");
                // Once the card is closed the page offers the greeting again.
                assert.ok(await page.evaluate(() => document.getElementById("again").hidden), "again: hidden at first");
                await page.keyboard.press("Escape");
                await page.waitForFunction(() => document.body.dataset.card === "closed", kWait);
                await page.waitForFunction(() => !document.getElementById("again").hidden, kWait);
                await Promise.all([page.waitForNavigation(), page.click("#again")]);
                await page.waitForFunction(() => Number(document.body.dataset.frames) >= 1, kWait);
                await WaitShown(page, kIds.title);
                assert.deepEqual(page.problems, [], "right click: console errors");
                await page.close();
                console.log("ok: a right click on an actor opens the card; once it closes, the greeting plays again");
            }

            // A personalised link's message, beyond Windows-1252, and the
            // message of a page festling-card wrote, opened from disk.
            const message = "Frohe Weihnachten, Zoë! Счастливого Рождества 🎄 良いお年を";
            const written = path.join(folder, "greeting.html");
            const messageFile = path.join(folder, "message.txt");
            fs.writeFileSync(messageFile, message);
            execFileSync(cardTool, ["web", "-o", written, "--message-file", messageFile]);
            const personalised = [
                { name: "a personalised link", url: `${url}#m=${encodeURIComponent(message)}` },
                { name: "a page festling-card wrote", url: pathToFileURL(written).href },
            ];
            const boxes = [];
            for (const p of personalised) {
                const page = await Open(browser, p.url, { width: 1024, height: 768, deviceScaleFactor: 1 });
                assert.equal(await page.evaluate(() => document.body.dataset.message), message, `${p.name}: the message`);
                await WaitShown(page, kIds.sign);
                await ClickBoard(page, 4);
                await page.waitForFunction(() => window.FestlingLooks().looks.some(l => l.writing), kWait);
                const { ink, snapshot } = await Check(page, `${p.name}: its message on the drift`);
                assert.ok(ink > 50, `${p.name}: the message is written (${ink} dark pixels)`);
                boxes.push(MessageBox(snapshot));
                assert.deepEqual(page.problems, [], `${p.name}: console errors`);
                await page.close();
                console.log(`ok: ${p.name}`);
            }
            assert.equal(boxes[0], boxes[1], "the link and the written page write the same message");
            assert.notEqual(boxes[0], ownMessage, "another message writes other letters");

            // By touch: a tap on a board starts its event; a long press on an
            // actor opens the card.
            {
                const page = await Open(browser, url,
                                        { width: 1024, height: 768, deviceScaleFactor: 1, hasTouch: true });
                await WaitShown(page, kIds.sign);
                const board = await ClientPoint(page, kBoardX, kBoardY[0]);
                await page.touchscreen.tap(board.x, board.y);
                await WaitShown(page, kIds.bigTree);
                await Check(page, "a tap on board 1");
                const sign = await ActorPoint(page, kIds.sign);
                await page.touchscreen.touchStart(sign.x, sign.y);
                await WaitCard(page);
                await page.touchscreen.touchEnd();
                assert.deepEqual(page.problems, [], "touch: console errors");
                await page.close();
                console.log("ok: a tap on a board and a long press on an actor");
            }
        });
    } finally {
        fs.rmSync(folder, { recursive: true, force: true });
    }
}

main().catch(error => { console.error(error); process.exit(1); });
