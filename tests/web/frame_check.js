// The page's frame against the art: what each actor shows (read from the
// page), composed here from the FIG files decoded apart from the program,
// bottom actor first, its strip's top-left pixel see-through (the title card
// copied whole), enlarged by the page's scale; compared with every pixel of
// the canvas. The message's box on the drift is left to its own check.
"use strict";
const fs = require("node:fs");
const path = require("node:path");
const { DecodeFirstImage } = require("./fig");

const kTitleCardId = 2;
// Where the message is written on the drift's picture.
const kMessageBox = { left: 64, top: 43, right: 219, bottom: 110 };

// Every FIG of the resources folder, by resource number.
function LoadArt(folder) {
    const art = new Map();
    for (const name of fs.readdirSync(folder)) {
        const match = /^fig(\d+)\.fig$/.exec(name);
        if (match)
            art.set(Number(match[1]), DecodeFirstImage(fs.readFileSync(path.join(folder, name))));
    }
    return art;
}

// The stage's pixels (its canvas tiles) with the looks of the same frame, read as the next
// frame ends (a click between frames changes the looks before the canvas),
// or at once when no frame is to come (the card is open).
async function Snapshot(page, { now = false } = {}) {
    return page.evaluate(async now => {
        if (!now)
            await new Promise(resolve => new MutationObserver((changes, observer) => {
                observer.disconnect();
                resolve();
            }).observe(document.body, { attributes: true, attributeFilter: ["data-frames"] }));
        const stage = document.getElementById("stage");
        const { width, height, data } = window.FestlingStagePixels();
        let text = "";
        for (let i = 0; i < data.length; i += 0x8000)
            text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
        const { screen, looks } = window.FestlingLooks();
        return { width, height, scale: Number(document.body.dataset.scale),
                 box: stage.getBoundingClientRect().toJSON(), pixels: btoa(text), screen, looks,
                 frames: Number(document.body.dataset.frames) };
    }, now);
}

// The message's box of each actor that writes, in stage pixels.
function WritingBoxes(looks) {
    return looks.filter(l => l.shown && l.writing).map(l => ({
        left: Math.max(l.left + kMessageBox.left, l.left), top: l.top + kMessageBox.top,
        right: Math.min(l.left + kMessageBox.right, l.right), bottom: Math.min(l.top + kMessageBox.bottom, l.bottom) }));
}

// Compares a snapshot with the frame composed from the art. Returns the
// pixels that differ (the first few logged under name) and the dark pixels
// of the message boxes (the written message).
function CheckSnapshot(snapshot, art, name) {
    const { width: sw, height: sh } = snapshot.screen;
    const k = snapshot.scale;
    const expected = new Int32Array(sw * sh).fill(-1); // -1: see-through
    for (const look of snapshot.looks) {
        if (!look.shown)
            continue;
        const strip = art.get(look.picture);
        if (!strip)
            throw new Error(`${name}: actor ${look.id} shows picture ${look.picture}, which no FIG holds`);
        const key = look.id === kTitleCardId ? null : strip.pixels[0][0];
        for (let y = look.top; y < look.bottom; ++y) {
            const sy = look.sourceY + y - look.top;
            if (y < 0 || y >= sh || sy >= strip.height)
                continue;
            for (let x = look.left; x < look.right; ++x) {
                const sx = look.sourceX + x - look.left;
                if (x < 0 || x >= sw || sx >= strip.width)
                    continue;
                const p = strip.pixels[sy][sx];
                if (key && p[0] === key[0] && p[1] === key[1] && p[2] === key[2])
                    continue;
                expected[y * sw + x] = (p[0] << 16) | (p[1] << 8) | p[2];
            }
        }
    }
    const boxes = WritingBoxes(snapshot.looks);
    const pixels = Buffer.from(snapshot.pixels, "base64");
    let differing = 0, ink = 0;
    for (let y = 0; y < snapshot.height; ++y) {
        const stageY = Math.floor(y / k);
        for (let x = 0; x < snapshot.width; ++x) {
            const stageX = Math.floor(x / k);
            const i = (y * snapshot.width + x) * 4;
            const got = [pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]];
            if (boxes.some(b => stageX >= b.left && stageX < b.right && stageY >= b.top && stageY < b.bottom)) {
                if (got[3] === 255 && got[0] + got[1] + got[2] < 200)
                    ++ink;
                continue;
            }
            const e = stageX < sw && stageY < sh ? expected[stageY * sw + stageX] : -1;
            const want = e < 0 ? [0, 0, 0, 0] : [e >> 16, (e >> 8) & 255, e & 255, 255];
            if (got.some((v, c) => v !== want[c]) && ++differing <= 3)
                console.error(`${name}: (${x}, ${y}) is ${got}, the art says ${want}`);
        }
    }
    return { differing, ink };
}

module.exports = { LoadArt, Snapshot, CheckSnapshot, WritingBoxes };
