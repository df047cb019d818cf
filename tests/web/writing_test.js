// The message on the drift for every message the limit allows, in Debian's
// Chromium: long ones (255 characters of words, twenty short lines, one
// long word, a 10,000-character link cut to the limit) write the lines
// that fit instead of nothing (ideographs, whose lines break anywhere, are
// left to the layout's own tests: the test machine has no font for them); right-to-left text
// (Hebrew, Arabic, and Hebrew with a Latin name) is written from the box's
// right edge, left-to-right text from its left. Frames are compared with
// the art outside the message's box; no console errors.
// Usage: node writing_test.js PAGE.html FIG-FOLDER
"use strict";
const assert = require("node:assert/strict");
const { pathToFileURL } = require("node:url");
const { WithBrowser } = require("./browser");
const { LoadArt } = require("./frame_check");
const steps = require("./ride_steps");
const { kIds, kDrift, Open, WaitShown, WaitWriting, ClickBoard, InkExtent } = steps;

const [pagePath, figFolder] = process.argv.slice(2);
const art = LoadArt(figFolder);
const kBoxWidth = 155;

const words = n => Array.from({ length: n }, (_, i) => ["Frohe", "Feste", "und", "ein", "gutes", "neues", "Jahr"][i % 7])
    .join(" ").slice(0, n);

// Opens the link's message and rides to the drift; the ink's extent.
async function Written(browser, url, name) {
    const page = await Open(browser, url, { width: 1024, height: 768, deviceScaleFactor: 1 });
    await WaitShown(page, kIds.sign);
    await ClickBoard(page, 4);
    await WaitShown(page, kIds.obstacle, kDrift);
    await WaitWriting(page);
    const { ink, snapshot } = await steps.Check(page, art, name);
    assert.deepEqual(page.problems, [], `${name}: console errors`);
    await page.close();
    return { ink, extent: InkExtent(snapshot) };
}

async function main() {
    const base = pathToFileURL(pagePath).href;
    const linked = text => `${base}#m=${encodeURIComponent(text)}`;
    const hebrew = "\u05D7\u05D2 \u05E9\u05DE\u05D7";                 // a happy holiday
    const arabic = "\u0639\u064A\u062F \u0633\u0639\u064A\u062F";     // a happy feast
    await WithBrowser(async browser => {
        // Long messages: the lines that fit, from the box's top.
        const long = [
            ["255 characters of words", words(255)],
            ["twenty short lines", Array.from({ length: 20 }, (_, i) => `Line ${i + 1}`).join("\n").slice(0, 255)],
            ["one long word", "Donaudampfschifffahrtsgesellschaftskapitaenswitwe".repeat(5).slice(0, 255)],
            ["a 10,000-character link, cut to the limit", words(10000)],
        ];
        for (const [name, text] of long) {
            const { ink, extent } = await Written(browser, linked(text), name);
            assert.ok(ink > 50 && extent !== null, `${name}: the message is written (${ink} dark pixels)`);
            assert.ok(extent.top <= 6 && extent.bottom >= 40, `${name}: lines down the box (${JSON.stringify(extent)})`);
            console.log(`ok: ${name}`);
        }

        // Direction: right to left from the right edge, left to right from the left.
        const directions = [
            ["Hebrew", hebrew, "right"],
            ["Arabic", arabic, "right"],
            ["Hebrew with a Latin name", `${hebrew} Anna!`, "right"],
            ["Latin", "Happy days", "left"],
            ["Latin with a Hebrew word", `Hi \u05D0!`, "left"],
        ];
        for (const [name, text, side] of directions) {
            const { extent } = await Written(browser, linked(text), name);
            assert.ok(extent !== null, `${name}: written`);
            const fromLeft = extent.left, fromRight = kBoxWidth - 1 - extent.right;
            if (side === "right")
                assert.ok(fromRight <= 6 && fromLeft > fromRight + 6, `${name}: from the right edge (${JSON.stringify(extent)})`);
            else
                assert.ok(fromLeft <= 6 && fromRight > fromLeft + 6, `${name}: from the left edge (${JSON.stringify(extent)})`);
            console.log(`ok: ${name}, ${side} aligned`);
        }
    });
}

main().catch(error => { console.error(error); process.exit(1); });
