// A FIG file's first image decoded with Node's own zlib, apart from the
// program's decoder: what the web edition's scenarios compare pixels with.
"use strict";
const assert = require("node:assert/strict");
const zlib = require("node:zlib");

// { width, height, pixels: rows of [red, green, blue] }
function DecodeFirstImage(bytes) {
    assert.equal(bytes.readUInt32LE(0), 0x31474946, "FIG magic");
    const paletteSize = bytes.readUInt32LE(14);
    const palette = zlib.inflateSync(bytes.subarray(18, 18 + paletteSize));
    const record = 18 + paletteSize;
    const width = bytes.readInt16LE(record), height = bytes.readInt16LE(record + 2);
    const dataSize = bytes.readUInt32LE(record + 10);
    const block = zlib.inflateSync(bytes.subarray(record + 24, record + 24 + dataSize));
    const rowBytes = (width + 3) & ~3, rows = Math.abs(height);
    const pixels = [];
    for (let y = 0; y < rows; ++y) {
        const source = height < 0 ? y : rows - 1 - y;
        const row = [];
        for (let x = 0; x < width; ++x) {
            const i = block[source * rowBytes + x] * 4;
            row.push([palette[i + 2], palette[i + 1], palette[i]]);
        }
        pixels.push(row);
    }
    return { width, height: rows, pixels };
}

module.exports = { DecodeFirstImage };
