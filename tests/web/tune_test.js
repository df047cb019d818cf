// The tune in the web edition, in headless Chromium: the page says it waits
// for a click or tap, plays the program's own MIDI tune at the first one
// (every note of it, read here apart from the page's reader), once, its
// voices made as their time comes, and they make sound for as long as the
// tune lasts and then fall silent.
// Usage: node tune_test.js PAGE.html TUNE.mid
"use strict";
const assert = require("node:assert/strict");
const fs = require("node:fs");
const { pathToFileURL } = require("node:url");
const { WithBrowser, WatchedPage } = require("./browser");

const [pagePath, tunePath] = process.argv.slice(2);

// The notes of a Standard MIDI File, read here apart from the page's own
// reader: how many notes start, and when the last one ends, in seconds.
function ReadTune(bytes) {
    assert.equal(bytes.toString("latin1", 0, 4), "MThd");
    const tracks = bytes.readUInt16BE(10), division = bytes.readUInt16BE(12);
    assert.equal(division & 0x8000, 0, "ticks per quarter note");
    const events = [];
    let at = 8 + bytes.readUInt32BE(4);
    for (let t = 0; t < tracks; ++t) {
        assert.equal(bytes.toString("latin1", at, at + 4), "MTrk");
        const end = at + 8 + bytes.readUInt32BE(at + 4);
        let p = at + 8, tick = 0, running = 0;
        const number = () => { let v = 0, b; do { b = bytes[p++]; v = v * 128 + (b & 0x7F); } while (b & 0x80); return v; };
        while (p < end) {
            tick += number();
            let status = bytes[p];
            if (status === 0xFF) {
                const type = bytes[p + 1];
                p += 2;
                const length = number();
                if (type === 0x51)
                    events.push({ tick, order: events.length, tempo: bytes.readUIntBE(p, 3) });
                p += length;
                if (type === 0x2F)
                    break;
                continue;
            }
            if (status >= 0x80) { running = status; ++p; } else { status = running; }
            const kind = status & 0xF0, size = kind === 0xC0 || kind === 0xD0 ? 1 : 2;
            const [key, velocity] = [bytes[p], bytes[p + 1]];
            p += size;
            if (kind === 0x90 || kind === 0x80)
                events.push({ tick, order: events.length, channel: status & 15, key, on: kind === 0x90 && velocity > 0 });
        }
        at = end;
    }
    events.sort((a, b) => a.tick - b.tick || a.order - b.order);
    let seconds = 0, last = 0, perTick = 0.5 / division, count = 0, end = 0;
    const sounding = new Map();
    for (const e of events) {
        seconds += (e.tick - last) * perTick;
        last = e.tick;
        if (e.tempo !== undefined) { perTick = e.tempo / 1e6 / division; continue; }
        const id = e.channel * 128 + e.key;
        if (sounding.has(id)) { end = Math.max(end, seconds); sounding.delete(id); }
        if (e.on) { sounding.set(id, seconds); ++count; }
    }
    if (sounding.size > 0)
        end = Math.max(end, seconds);
    return { count, length: end };
}

async function main() {
    const tune = ReadTune(fs.readFileSync(tunePath));
    assert.ok(tune.count > 100, `the tune has ${tune.count} notes`);
    await WithBrowser(async browser => {
        const page = await WatchedPage(browser);
        await page.setViewport({ width: 800, height: 600, deviceScaleFactor: 1 });
        await page.goto(pathToFileURL(pagePath).href);
        await page.waitForFunction(() => document.body.dataset.tune !== undefined, { timeout: 30000 });

        // Before any gesture: waiting, and the page says what starts it.
        const before = await page.evaluate(() => {
            const note = document.getElementById("tune-note");
            return { tune: document.body.dataset.tune, text: note && note.textContent,
                     shown: note !== null && !note.hidden && note.getBoundingClientRect().height > 0 };
        });
        assert.deepEqual(before, { tune: "waiting", text: "Click or tap to play the tune", shown: true });

        // What the voices make, rendered offline: every note of the tune,
        // sound in every second of it, silence once it has ended.
        const rendered = await page.evaluate(() => window.FestlingRenderTune(8000));
        assert.equal(rendered.notes, tune.count, "notes scheduled");
        assert.ok(Math.abs(rendered.length - tune.length) < 0.01, `length ${rendered.length} s, the file says ${tune.length} s`);
        const during = rendered.peaks.slice(0, Math.floor(tune.length));
        const quiet = during.map((peak, second) => [second, peak]).filter(([, peak]) => !(peak > 0.01));
        assert.deepEqual(quiet, [], "seconds of the tune without sound");
        assert.ok(during.every(peak => peak <= 1), "no sample beyond full scale");
        assert.equal(rendered.peaks[rendered.peaks.length - 1], 0, "sound after the tune's end");

        // A click starts it: the note goes, every note is to play, and the
        // voices are made as their time comes (first those of the first
        // seconds, then more).
        await page.mouse.click(400, 300);
        await page.waitForFunction(() => document.body.dataset.tune !== "waiting", { timeout: 30000 });
        const playing = await page.evaluate(() => ({
            tune: document.body.dataset.tune, notes: Number(document.body.dataset.tuneNotes),
            voices: Number(document.body.dataset.tuneVoices), note: document.getElementById("tune-note") !== null,
        }));
        assert.deepEqual({ ...playing, voices: undefined }, { tune: "playing", notes: tune.count, voices: undefined, note: false });
        assert.ok(playing.voices >= 1 && playing.voices < tune.count, `${playing.voices} voices made at first`);
        await page.waitForFunction(n => Number(document.body.dataset.tuneVoices) > n, { timeout: 30000 }, playing.voices);

        // Another click or key does not start it again.
        await page.mouse.click(100, 100);
        await page.keyboard.press("a");
        const again = await page.evaluate(() => [document.body.dataset.tune, Number(document.body.dataset.tuneNotes)]);
        assert.deepEqual(again, ["playing", tune.count]);
        assert.deepEqual(page.problems, [], "console errors, warnings or network requests");
        console.log(`ok: ${tune.count} notes over ${tune.length.toFixed(1)} s, played at the first click`);
    });
}

main().catch(error => { console.error(error); process.exit(1); });
