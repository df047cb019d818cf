// The greeting card's animation in the page: the images of tools/webart
// --frames read from the pack the page carries, and their player, which
// composes them as the program's card does. FestlingCardAnimation.read()
// gives the images or null; FestlingCardAnimation.player(images) a canvas
// and its Tick(now).
"use strict";
window.FestlingCardAnimation = (function () {
    const cardFrames = "@CARDFRAMES@";
    // The decoded images the program's card keeps.
    const kAnimationCacheSize = 20;

    function Bytes(base64) {
        return Uint8Array.from(atob(base64), c => c.charCodeAt(0));
    }
    async function Inflate(bytes) {
        return new Uint8Array(await new Response(
            new Blob([bytes]).stream().pipeThrough(new DecompressionStream("deflate"))).arrayBuffer());
    }

    // The card animation's images (tools/webart --frames), each a canvas of
    // its own whose key-coloured pixels are see-through.
    async function ReadFrames() {
        const bytes = await Inflate(Bytes(cardFrames));
        const view = new DataView(bytes.buffer);
        if (bytes.length < 12 || String.fromCharCode(...bytes.subarray(0, 4)) !== "FWF1")
            return null;
        const frames = { width: view.getUint16(4, true), height: view.getUint16(6, true),
                         loopCount: view.getInt16(8, true), images: [] };
        let at = 12;
        for (let i = view.getUint16(10, true); i > 0; --i) {
            if (bytes.length - at < 16)
                return null;
            const image = { x: view.getInt16(at, true), y: view.getInt16(at + 2, true),
                            width: view.getUint16(at + 4, true), height: view.getUint16(at + 6, true),
                            delay: view.getUint16(at + 8, true) * 10, disposal: view.getInt16(at + 10, true),
                            key: bytes[at + 12] ? `rgb(${bytes[at + 13]}, ${bytes[at + 14]}, ${bytes[at + 15]})` : null };
            at += 16;
            const size = image.width * image.height * 4;
            if (bytes.length - at < size || size === 0)
                return null;
            image.canvas = document.createElement("canvas");
            image.canvas.width = image.width;
            image.canvas.height = image.height;
            image.canvas.getContext("2d").putImageData(
                new ImageData(new Uint8ClampedArray(bytes.buffer, at, size).slice(), image.width, image.height), 0, 0);
            at += size;
            frames.images.push(image);
        }
        return frames.images.length > 0 ? frames : null;
    }

    // Plays the images as the program's card does: each composed over the
    // last on a canvas that starts black, for its own delay; the disposal of
    // an image acts at the next step only when the image was decoded anew
    // (the program keeps 20 decoded images); after the last image back to the
    // first, for ever or for the file's count of repeats.
    function Animation(frames) {
        const canvas = document.createElement("canvas");
        canvas.width = frames.width;
        canvas.height = frames.height;
        const context = canvas.getContext("2d");
        context.fillStyle = "#000";
        context.fillRect(0, 0, canvas.width, canvas.height);
        const saved = document.createElement("canvas");
        saved.width = frames.width;
        saved.height = frames.height;
        const cache = [];
        let nextEvict = 0, number = 0, loopsLeft = frames.loopCount, due = 0, shown = null, decoded = false;
        function Advance(now) {
            const previous = shown, previousDisposal = decoded && shown ? shown.disposal : -1;
            ++number;
            if (number > frames.images.length) {
                if (frames.loopCount <= 0) {
                    number = 1;
                } else if (loopsLeft > 0) {
                    --loopsLeft;
                    number = 1;
                } else {
                    --number;
                }
            }
            decoded = !cache.includes(number);
            if (decoded) {
                if (cache.length < kAnimationCacheSize) {
                    cache.push(number);
                } else {
                    cache[nextEvict] = number;
                    nextEvict = (nextEvict + 1) % kAnimationCacheSize;
                }
            }
            const image = frames.images[number - 1];
            due = now + image.delay;
            if (previous && previousDisposal === 2 && image.key !== null) {
                context.fillStyle = image.key;
                context.fillRect(previous.x, previous.y, previous.width, previous.height);
            } else if (previous && previousDisposal === 3) {
                context.clearRect(previous.x, previous.y, previous.width, previous.height);
                context.drawImage(saved, 0, 0, previous.width, previous.height,
                                  previous.x, previous.y, previous.width, previous.height);
            }
            if (decoded && image.disposal === 3) {
                const keep = saved.getContext("2d");
                keep.clearRect(0, 0, saved.width, saved.height);
                keep.drawImage(canvas, image.x, image.y, image.width, image.height, 0, 0, image.width, image.height);
            }
            context.drawImage(image.canvas, image.x, image.y);
            shown = image;
        }
        return {
            canvas,
            get frameNumber() { return number; },
            // True when the image changed.
            Tick(now) {
                if (number !== 0 && now - due < 0)
                    return false;
                Advance(now);
                return true;
            },
        };
    }

    return { read: ReadFrames, player: Animation };
})();
