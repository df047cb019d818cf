// The greeting card of the web edition, as an HTML dialog: the card's
// picture with its animation in the bottom strip, the link areas of the
// program's own link table (a click opens the link in a new tab), Ctrl+M
// and the personalise area, and the close after two minutes. Personalising
// gives a link to this page carrying the message in its #m= fragment and a
// download of this page with the message inside. The card reads its picture,
// link table and message rule through the ride's module, which the page
// hands over once it is loaded (FestlingCard.attach).
// FestlingCard.open({ name, folder, message, scale }): the scene's name and
// folder for the links, the message shown now, the page's whole-number
// scale (device pixels per picture pixel).
"use strict";
window.FestlingCard = (function () {
    const cardFrames = "@CARDFRAMES@";
    const areaCode = "@AREACODE@";
    const kCardPicture = 1200;
    const kCloseTickMs = 1000;
    const kCloseAfterTicks = 120;
    const kAnimationTickMs = 50;
    const kPersonaliseSequence = 1;
    const kAnimationCacheSize = 20;
    const kDownloadName = "festling.html";
    // The page as it came, before the ride's script changed anything in it
    // (this script runs last, and the ride waits for the whole page first):
    // what a download writes again with another message.
    const pageSource = "<!DOCTYPE html>\n" + document.documentElement.outerHTML;
    // Written in two pieces, so that this script never holds the mark that
    // festling-card looks for in the page.
    const messageMark = '<meta name="festling-message" ' + 'content="';

    const style = `
.festling-card { padding: 0; border: 1px solid #555; background: #d4d0c8; color: #000;
    font: 13px sans-serif; max-width: none; max-height: none; }
.festling-card::backdrop { background: rgba(0, 0, 0, 0.2); }
.festling-card-caption { display: flex; align-items: center; justify-content: space-between; gap: 8px;
    padding: 2px 2px 2px 8px; background: #0a246a; color: #fff; font-weight: bold; }
.festling-card-caption button { font: inherit; line-height: 1; padding: 1px 6px; }
.festling-card-face { display: block; image-rendering: pixelated; image-rendering: crisp-edges; }
.festling-card-personalise, .festling-card-made { padding: 8px; display: grid; gap: 6px; }
.festling-card-personalise textarea { width: 100%; box-sizing: border-box; font: inherit; }
.festling-card-buttons { display: flex; gap: 6px; justify-content: flex-end; }
.festling-card-note { margin: 0; color: #900; }
.festling-card-made input { width: 100%; box-sizing: border-box; font: inherit; }
.festling-card [hidden] { display: none; }
`;

    let module = null;   // the ride's module, once the page has handed it over
    let card = null;     // the open card, or null

    function Bytes(base64) {
        return Uint8Array.from(atob(base64), c => c.charCodeAt(0));
    }
    async function Inflate(bytes) {
        return new Uint8Array(await new Response(
            new Blob([bytes]).stream().pipeThrough(new DecompressionStream("deflate"))).arrayBuffer());
    }
    // Hands bytes (NUL-terminated when asked) to a call of the module in its
    // own memory.
    function WithBytes(bytes, call, terminated) {
        const size = bytes.length + (terminated ? 1 : 0);
        const at = module._malloc(Math.max(size, 1));
        try {
            module.HEAPU8.set(bytes, at);
            if (terminated)
                module.HEAPU8[at + bytes.length] = 0;
            return call(at, bytes.length);
        } finally {
            module._free(at);
        }
    }
    function Text(at) {
        let end = at;
        while (module.HEAPU8[end] !== 0)
            ++end;
        return new TextDecoder().decode(module.HEAPU8.slice(at, end));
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

    function PictureCanvas() {
        const width = module._WebPictureWidth(kCardPicture), height = module._WebPictureHeight(kCardPicture);
        const canvas = document.createElement("canvas");
        canvas.width = width;
        canvas.height = height;
        const at = module._WebPicture(kCardPicture);
        if (at !== 0 && width > 0 && height > 0) {
            const pixels = new Uint8ClampedArray(module.HEAPU8.slice(at, at + width * height * 4).buffer);
            canvas.getContext("2d").putImageData(new ImageData(pixels, width, height), 0, 0);
        }
        return canvas;
    }

    function Element(tag, properties, children) {
        const element = Object.assign(document.createElement(tag), properties || {});
        for (const child of children || [])
            element.append(child);
        return element;
    }

    // The page's own HTML with message in the place festling-card writes
    // it: every line break as a numeric reference, which the HTML parser
    // keeps, where a raw one would be normalised.
    function PageWith(message) {
        const start = pageSource.indexOf(messageMark);
        const end = start < 0 ? -1 : pageSource.indexOf('"', start + messageMark.length);
        if (end < 0)
            return null;
        const escaped = message.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
            .replace(/"/g, "&quot;").replace(/'/g, "&#x27;").replace(/\r/g, "&#13;").replace(/\n/g, "&#10;");
        return pageSource.slice(0, start + messageMark.length) + escaped + pageSource.slice(end);
    }

    function Open(options) {
        if (card !== null)
            return;
        const given = options || {};
        card = { name: String(given.name || ""), folder: String(given.folder || ""),
                 message: String(given.message || ""),
                 scale: Math.max(1, Math.floor(Number(given.scale || document.body.dataset.scale) || 1)) };
        document.body.dataset.card = "opening";
        Show(card).catch(error => {
            console.error("festling card:", error);
            Close();
        });
    }

    async function Show(state) {
        if (module === null)
            throw new Error("the page has not handed the card its module");
        const frames = await ReadFrames();
        if (card !== state)
            return;
        if (!document.getElementById("festling-card-style"))
            document.head.append(Element("style", { id: "festling-card-style", textContent: style }));

        const picture = PictureCanvas();
        const width = picture.width, height = picture.height, scale = state.scale;
        WithBytes(Bytes(areaCode), (at, size) => module._WebCardSetAreas(width, height, at, size));

        const face = Element("canvas", { className: "festling-card-face", width: width * scale, height: height * scale });
        const ratio = window.devicePixelRatio || 1;
        face.style.width = width * scale / ratio + "px";
        face.style.height = height * scale / ratio + "px";
        const faceContext = face.getContext("2d");
        faceContext.imageSmoothingEnabled = false;

        const closeBox = Element("button", { type: "button", textContent: "\u00d7", title: "Close" });
        const caption = Element("div", { className: "festling-card-caption" },
                                [Element("span", { textContent: Text(module._WebCardCaption()) }), closeBox]);
        const note = Element("p", { className: "festling-card-note", hidden: true });
        const messageBox = Element("textarea", { rows: 4, placeholder: state.message });
        const ok = Element("button", { type: "submit", textContent: "OK" });
        const cancel = Element("button", { type: "button", textContent: "Cancel" });
        const form = Element("form", { className: "festling-card-personalise", hidden: true }, [
            Element("label", { textContent: "Enter your message below (max 256 characters)." }), messageBox, note,
            Element("div", { className: "festling-card-buttons" }, [ok, cancel])]);
        const link = Element("a", { className: "festling-card-link", target: "_blank", rel: "noopener",
                                    textContent: "Open the card with your message" });
        const linkText = Element("input", { className: "festling-card-link-text", readOnly: true });
        const download = Element("a", { className: "festling-card-download", download: kDownloadName,
                                        textContent: "Download the card as one HTML file" });
        const made = Element("div", { className: "festling-card-made", hidden: true }, [
            Element("span", { textContent: "Send this link:" }), linkText, link, download]);
        const browserNote = Element("p", { className: "festling-card-note", hidden: true });
        const dialog = Element("dialog", { className: "festling-card", id: "festling-card" },
                               [caption, face, browserNote, form, made]);
        state.dialog = dialog;

        let animation = null, area = null;
        if (frames !== null) {
            animation = Animation(frames);
            const place = module._WebCardAnimationArea(width, height, frames.width, frames.height) >> 2;
            const [left, top, right, bottom] = module.HEAP32.slice(place, place + 4);
            area = { left, top, width: right - left, height: bottom - top };
        }
        function Paint() {
            faceContext.drawImage(picture, 0, 0, width * scale, height * scale);
            if (animation !== null && animation.frameNumber > 0 && area.width > 0 && area.height > 0)
                faceContext.drawImage(animation.canvas, 0, 0, area.width, area.height,
                                      area.left * scale, area.top * scale, area.width * scale, area.height * scale);
            dialog.dataset.frame = animation !== null ? animation.frameNumber : 0;
        }

        // The close countdown: one tick a second, never reset; a click on
        // the card starts the second anew, and asking for the message pauses
        // it.
        let ticks = 0, closeTimer = 0;
        function StartCountdown() {
            clearInterval(closeTimer);
            closeTimer = setInterval(() => {
                dialog.dataset.closeCountdown = ++ticks;
                if (ticks >= kCloseAfterTicks)
                    Close();
            }, kCloseTickMs);
        }
        function PauseCountdown() {
            clearInterval(closeTimer);
            closeTimer = 0;
        }
        dialog.dataset.closeCountdown = 0;

        function PicturePoint(event) {
            const box = face.getBoundingClientRect();
            return { x: Math.floor((event.clientX - box.left) * width / box.width),
                     y: Math.floor((event.clientY - box.top) * height / box.height) };
        }
        function Personalise() {
            if (!form.hidden)
                return;
            PauseCountdown();
            form.hidden = false;
            note.hidden = true;
            messageBox.focus();
        }
        face.addEventListener("pointermove", event => {
            const { x, y } = PicturePoint(event);
            const kind = module._WebCardPersonaliseAt(x, y) ? "personalise"
                : module._WebCardHoverAt(x, y) === 2 ? "send" : "link";
            face.dataset.cursor = kind;
            face.style.cursor = kind === "personalise" ? "text" : kind === "send" ? "alias" : "pointer";
        });
        face.addEventListener("click", event => {
            StartCountdown();
            const { x, y } = PicturePoint(event);
            if (module._WebCardPersonaliseAt(x, y)) {
                Personalise();
                return;
            }
            const row = module._WebCardLinkAt(x, y);
            if (row < 0)
                return;
            const url = WithBytes(new TextEncoder().encode(state.name), name =>
                WithBytes(new TextEncoder().encode(state.folder), folder => Text(module._WebCardUrl(row, name, folder)),
                          true), true);
            if (url === "") {
                Close();
                return;
            }
            const opened = window.open(url, "_blank");
            if (opened)
                opened.opener = null;
            browserNote.textContent = `Couldn't open your browser at ${url}`;
            browserNote.hidden = opened !== null;
        });
        // Keys come to the card wherever the focus is while it is open (it is
        // modal): leaving the message box hides the element that had it.
        function OnKey(event) {
            if (!event.ctrlKey || !form.hidden)
                return;
            // The program's sequences are of virtual-key codes: a letter's is
            // its capital, whatever the keyboard's layout makes of it.
            const key = /^Key[A-Z]$/.test(event.code) ? event.code.charCodeAt(3) : event.keyCode;
            if (module._WebCardKey(key) === kPersonaliseSequence) {
                event.preventDefault();
                Personalise();
            }
        }
        document.addEventListener("keydown", OnKey);
        form.addEventListener("submit", event => {
            event.preventDefault();
            // A lone surrogate (a broken paste) becomes U+FFFD, so that the
            // text always has a UTF-8 form.
            const text = new TextDecoder().decode(new TextEncoder().encode(messageBox.value));
            if (text === "")
                return;
            const bytes = new TextEncoder().encode(text);
            const kept = WithBytes(bytes, (at, size) => module._WebFitMessage(at, size));
            if (kept !== bytes.length) {
                // The text stays as typed, for the user to shorten.
                note.textContent = "The message is too long: at most 255 characters, a line break counting as two.";
                note.hidden = false;
                return;
            }
            const page = PageWith(text);
            if (page === null) {
                note.textContent = "This page cannot be written again with another message.";
                note.hidden = false;
                return;
            }
            note.hidden = true;
            form.hidden = true;
            StartCountdown();
            const url = location.href.split("#")[0] + "#m=" + encodeURIComponent(text);
            link.href = url;
            linkText.value = url;
            if (download.href)
                URL.revokeObjectURL(download.href);
            download.href = URL.createObjectURL(new Blob([page], { type: "text/html" }));
            made.hidden = false;
            dialog.dataset.made = Number(dialog.dataset.made || 0) + 1;
        });
        cancel.addEventListener("click", () => {
            form.hidden = true;
            note.hidden = true;
            StartCountdown();
        });
        closeBox.addEventListener("click", () => Close());
        // Escape leaves the message first, then the card.
        dialog.addEventListener("cancel", event => {
            event.preventDefault();
            if (!form.hidden)
                cancel.click();
            else
                Close();
        });
        dialog.addEventListener("close", () => Close());

        document.body.append(dialog);
        if (animation !== null) {
            animation.Tick(performance.now());
            state.animationTimer = setInterval(() => {
                if (animation.Tick(performance.now()))
                    Paint();
            }, kAnimationTickMs);
        }
        Paint();
        dialog.showModal();
        StartCountdown();
        state.stop = () => {
            document.removeEventListener("keydown", OnKey);
            PauseCountdown();
            clearInterval(state.animationTimer);
            if (download.href)
                URL.revokeObjectURL(download.href);
        };
        document.body.dataset.card = "open";
    }

    // Closes the open card; the page then says so to whoever listens.
    function Close() {
        const state = card;
        if (state === null)
            return;
        card = null;
        if (state.stop)
            state.stop();
        if (state.dialog) {
            if (state.dialog.open)
                state.dialog.close();
            state.dialog.remove();
        }
        document.body.dataset.card = "closed";
        window.dispatchEvent(new Event("festling-card-closed"));
    }

    // The page hands over its module once it is loaded, its pictures in it.
    function Attach(loaded) {
        module = loaded;
    }

    return { open: Open, attach: Attach };
})();
