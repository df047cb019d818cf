// Steps the ride's scenarios share: opening the page, waiting for an actor,
// checking the frame against the art, where a stage point or an actor lies
// in the window, the signpost's boards.
"use strict";
const assert = require("node:assert/strict");
const { WatchedPage } = require("./browser");
const { Snapshot, CheckSnapshot } = require("./frame_check");

const kWait = { timeout: 60000 };
const kIds = { title: 2, sled: 3, sign: 4, upperLane: 5, lowerLane: 6, bigTree: 7, girl: 9, boy: 10, obstacle: 11 };
const kSnowman = 309, kDrift = 350;
// The signpost's boards in stage pixels of the 640 x 480 stage: a point
// inside each.
const kBoardX = 527;
const kBoardY = [70, 101, 132, 163];

async function Open(browser, url, viewport) {
    const page = await WatchedPage(browser);
    await page.setViewport(viewport);
    await page.goto(url);
    await page.waitForFunction(() => Number(document.body.dataset.frames) >= 1, kWait);
    return page;
}

// Waits until the actor id shows (and, when given, shows picture).
async function WaitShown(page, id, picture) {
    await page.waitForFunction((id, picture) => window.FestlingLooks().looks.some(
        l => l.id === id && l.shown && (picture === undefined || l.picture === picture)), kWait, id, picture);
}

async function WaitWriting(page) {
    await page.waitForFunction(() => window.FestlingLooks().looks.some(l => l.writing), kWait);
}

// The frame now against the art; returns the message's ink.
async function Check(page, art, name) {
    const snapshot = await Snapshot(page);
    const { differing, ink } = CheckSnapshot(snapshot, art, name);
    assert.equal(differing, 0, `${name}: pixels that differ from the art`);
    return { ink, snapshot };
}

// The client point of a stage point of the 640 x 480 stage, centred on the
// usable screen as the scene lays it out.
async function ClientPoint(page, stageX, stageY) {
    return page.evaluate((stageX, stageY) => {
        const stage = document.getElementById("stage");
        const box = stage.getBoundingClientRect();
        const width = Number(stage.dataset.width), height = Number(stage.dataset.height);
        const { screen } = window.FestlingLooks();
        const k = Number(document.body.dataset.scale);
        const x = (Math.trunc((screen.width - 640) / 2) + stageX) * k + Math.floor(k / 2);
        const y = (Math.trunc((screen.height - 480) / 2) + stageY) * k + Math.floor(k / 2);
        return { x: box.x + x * box.width / width, y: box.y + y * box.height / height };
    }, stageX, stageY);
}

// The middle of what actor id shows, as a client point.
async function ActorPoint(page, id) {
    return page.evaluate(id => {
        const stage = document.getElementById("stage");
        const box = stage.getBoundingClientRect();
        const width = Number(stage.dataset.width), height = Number(stage.dataset.height);
        const look = window.FestlingLooks().looks.find(l => l.id === id);
        const k = Number(document.body.dataset.scale);
        return { x: box.x + (look.left + look.right) / 2 * k * box.width / width,
                 y: box.y + (look.top + look.bottom) / 2 * k * box.height / height };
    }, id);
}

async function ClickBoard(page, board) {
    const p = await ClientPoint(page, kBoardX, kBoardY[board - 1]);
    await page.mouse.click(p.x, p.y);
}

async function WaitCard(page) {
    await page.waitForFunction(() => document.body.dataset.card === "open", kWait);
}

// The pixels of the message's box, for comparing two messages.
function MessageBox(snapshot) {
    const drift = snapshot.looks.find(l => l.writing);
    const k = snapshot.scale, pixels = Buffer.from(snapshot.pixels, "base64");
    const rows = [];
    for (let y = (drift.top + 43) * k; y < (drift.top + 110) * k; ++y) {
        const from = (y * snapshot.width + (drift.left + 64) * k) * 4;
        rows.push(pixels.subarray(from, from + 155 * k * 4).toString("hex"));
    }
    return rows.join("");
}

// Where the message's ink lies in its box: the first and last columns and
// rows with a dark pixel, in stage pixels from the box's top left; null
// when there is none.
function InkExtent(snapshot) {
    const drift = snapshot.looks.find(l => l.writing);
    const k = snapshot.scale, pixels = Buffer.from(snapshot.pixels, "base64");
    let extent = null;
    for (let y = 0; y < 67 * k; ++y) {
        for (let x = 0; x < 155 * k; ++x) {
            const i = (((drift.top + 43) * k + y) * snapshot.width + (drift.left + 64) * k + x) * 4;
            if (pixels[i + 3] !== 255 || pixels[i] + pixels[i + 1] + pixels[i + 2] >= 200)
                continue;
            const sx = Math.floor(x / k), sy = Math.floor(y / k);
            extent = extent === null ? { left: sx, right: sx, top: sy, bottom: sy }
                : { left: Math.min(extent.left, sx), right: Math.max(extent.right, sx),
                    top: Math.min(extent.top, sy), bottom: Math.max(extent.bottom, sy) };
        }
    }
    return extent;
}

module.exports = { kWait, kIds, kSnowman, kDrift, kBoardX, kBoardY, Open, WaitShown, WaitWriting, Check, ClientPoint,
                   ActorPoint, ClickBoard, WaitCard, MessageBox, InkExtent };
