// The greeting card of the web edition, as a modal dialog: the card's
// picture with its animation in the bottom strip, and over it a real
// control for each of its areas (the program's own link table): links that
// open in a new tab, Personalise, and Send, which shares the greeting. Ctrl+M
// personalises too, and the card closes itself after two minutes unless the
// user is writing or sending. Personalising gives a link to this page
// carrying the message in its #m= fragment and a download of this page with
// the message inside, named after the greeting; a page opened from a file
// says that its link works only once it is on a web host. Without <dialog>
// the card opens as a plain element with the same role, focus held inside
// and Escape closing it. The card reads its picture, link table and message
// rule through the ride's module, which the page hands over once it is
// loaded (FestlingCard.attach); it plays the animation through
// FestlingCardAnimation (card_animation.js), writes the page with another
// message through FestlingPageWriter (card_page_writer.js), and takes the
// numbers it shares with the program from FestlingFacts (made from the
// core's headers by tools/webpage/make_facts.py).
// FestlingCard.open({ name, folder, message, scale }): the scene's name and
// folder for the links, the message shown now, the page's whole-number
// scale (device pixels per picture pixel).
"use strict";
window.FestlingCard = (function () {
    const areaCode = "@AREACODE@";
    const kPersonaliseRow = -1;
    // The smallest side of a control a finger can hit, in CSS pixels.
    const kSmallestTarget = 44;

    const style = `
.festling-card { padding: 0; border: 1px solid #555; background: #d4d0c8; color: #000;
    font: 13px sans-serif; max-width: none; max-height: none; }
.festling-card::backdrop { background: rgba(0, 0, 0, 0.2); }
.festling-card-modal { position: fixed; left: 50%; top: 50%; transform: translate(-50%, -50%); margin: 0; z-index: 11;
    max-height: 100vh; overflow: auto; }
.festling-card-backdrop { position: fixed; inset: 0; background: rgba(0, 0, 0, 0.2); z-index: 10; }
.festling-card-caption { display: flex; align-items: center; justify-content: space-between; gap: 8px;
    padding: 0 0 0 8px; background: #0a246a; color: #fff; font-weight: bold; }
.festling-card-caption button { font: inherit; font-size: 20px; line-height: 1; min-width: 44px; min-height: 44px;
    padding: 0; border: 0; background: transparent; color: inherit; cursor: pointer; }
.festling-card-picture { position: relative; }
.festling-card-face { display: block; image-rendering: pixelated; image-rendering: crisp-edges; }
.festling-card-area { position: absolute; display: block; margin: 0; padding: 0; border: 0; background: transparent;
    cursor: pointer; }
.festling-card-area[data-kind=personalise] { cursor: text; }
.festling-card-area[data-kind=send] { cursor: alias; }
.festling-card-area:focus-visible, .festling-card button:focus-visible, .festling-card a:focus-visible,
.festling-card textarea:focus-visible, .festling-card input:focus-visible {
    outline: 3px solid #ffbf00; outline-offset: -3px; box-shadow: inset 0 0 0 5px #0a246a; }
.festling-card-personalise, .festling-card-send { padding: 8px; display: grid; gap: 6px; box-sizing: border-box;
    min-width: 260px; }
.festling-card-personalise textarea { width: 100%; box-sizing: border-box; font: inherit; }
.festling-card-buttons { display: flex; flex-wrap: wrap; gap: 6px; justify-content: flex-end; }
.festling-card-buttons button, .festling-card-send a { min-height: 44px; min-width: 44px; font: inherit; padding: 0 12px; }
.festling-card-send a { display: inline-flex; align-items: center; justify-self: start; }
.festling-card-send a.festling-card-download { border: 1px solid #555; border-radius: 3px; background: #fff;
    color: #0a246a; font-weight: bold; text-decoration: none; }
.festling-card-note { margin: 0; color: #900; }
.festling-card-status { margin: 0; font-weight: bold; }
.festling-card-send input { width: 100%; box-sizing: border-box; font: inherit; min-height: 32px; }
.festling-card [hidden] { display: none; }
`;

    let module = null;   // the ride's module, once the page has handed it over
    let card = null;     // the open card, or null

    function Bytes(base64) {
        return Uint8Array.from(atob(base64), c => c.charCodeAt(0));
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

    function PictureCanvas() {
        const width = module._WebPictureWidth(FestlingFacts.IDF_CARD_PICTURE), height = module._WebPictureHeight(FestlingFacts.IDF_CARD_PICTURE);
        const canvas = document.createElement("canvas");
        canvas.width = width;
        canvas.height = height;
        const at = module._WebPicture(FestlingFacts.IDF_CARD_PICTURE);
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

    function Open(options) {
        if (card !== null)
            return;
        const given = options || {};
        card = { name: String(given.name || ""), folder: String(given.folder || ""),
                 message: String(given.message || ""),
                 scale: Math.max(1, Math.floor(Number(given.scale || document.body.dataset.scale) || 1)),
                 // Focus goes back here when the card closes.
                 opener: document.activeElement };
        document.body.dataset.card = "opening";
        Show(card).catch(error => {
            console.error("festling card:", error);
            Close();
        });
    }

    // The card as a modal <dialog>, or where the browser has none, as an
    // element with the dialog's role over a backdrop, which closes on Escape
    // as the dialog does. Either way Tab and Shift+Tab go round the card's
    // controls, never out of it to the page or the browser.
    function ModalBox(children, onEscape) {
        const native = typeof HTMLDialogElement === "function" &&
            typeof HTMLDialogElement.prototype.showModal === "function";
        const box = Element(native ? "dialog" : "div", { className: "festling-card", id: "festling-card" }, children);
        const backdrop = Element("div", { className: "festling-card-backdrop" });
        const focusable = () => [...box.querySelectorAll("button, a[href], input, textarea")]
            .filter(element => !element.closest("[hidden]") && !element.disabled);
        function OnKey(event) {
            if (event.key === "Escape" && !native) {
                event.preventDefault();
                onEscape();
            } else if (event.key === "Tab" && !event.ctrlKey && !event.altKey) {
                const list = focusable();
                if (list.length === 0)
                    return;
                const at = list.indexOf(document.activeElement);
                const next = event.shiftKey ? (at <= 0 ? list.length - 1 : at - 1)
                                            : (at < 0 || at === list.length - 1 ? 0 : at + 1);
                event.preventDefault();
                list[next].focus();
            }
        }
        // Focus that leaves the card (a click on the backdrop, a script)
        // comes back to it.
        function OnFocus(event) {
            if (!box.contains(event.target))
                (focusable()[0] || box).focus();
        }
        if (native) {
            box.addEventListener("cancel", event => {
                event.preventDefault();
                onEscape();
            });
        } else {
            box.classList.add("festling-card-modal");
            box.setAttribute("role", "dialog");
            box.setAttribute("aria-modal", "true");
            box.setAttribute("open", "");
            box.tabIndex = -1;
        }
        return {
            box,
            Show() {
                document.addEventListener("keydown", OnKey, true);
                if (native) {
                    box.showModal();
                    return;
                }
                document.body.append(backdrop);
                document.addEventListener("focusin", OnFocus);
                (focusable()[0] || box).focus();
            },
            Hide() {
                document.removeEventListener("keydown", OnKey, true);
                document.removeEventListener("focusin", OnFocus);
                if (native && box.open)
                    box.close();
                box.removeAttribute("open");
                backdrop.remove();
            },
            Remove: () => box.remove(),
        };
    }

    async function Show(state) {
        if (module === null)
            throw new Error("the page has not handed the card its module");
        const frames = await FestlingCardAnimation.read();
        if (card !== state)
            return;
        if (!document.getElementById("festling-card-style"))
            document.head.append(Element("style", { id: "festling-card-style", textContent: style }));

        const picture = PictureCanvas();
        const width = picture.width, height = picture.height, scale = state.scale;
        WithBytes(Bytes(areaCode), (at, size) => module._WebCardSetAreas(width, height, at, size));

        const face = Element("canvas", { className: "festling-card-face", width: width * scale, height: height * scale });
        const ratio = window.devicePixelRatio || 1;
        // CSS pixels per picture pixel.
        const unit = scale / ratio;
        face.style.width = width * unit + "px";
        face.style.height = height * unit + "px";
        face.setAttribute("role", "img");
        face.setAttribute("aria-label", "The greeting card");
        const faceContext = face.getContext("2d");
        faceContext.imageSmoothingEnabled = false;
        const pictureBox = Element("div", { className: "festling-card-picture" }, [face]);

        const host = Text(module._WebCardCaption());
        const title = Element("span", { id: "festling-card-title", textContent: host });
        const closeBox = Element("button", { type: "button", textContent: "\u00d7", title: "Close" });
        closeBox.setAttribute("aria-label", "Close");
        const caption = Element("div", { className: "festling-card-caption" }, [title, closeBox]);

        // The message form.
        const messageBox = Element("textarea", { id: "festling-card-message", rows: 4, placeholder: state.message });
        const messageLabel = Element("label", { htmlFor: messageBox.id,
            textContent: "Enter your message below (at most 255 characters, a line break counting as two)." });
        const note = Element("p", { className: "festling-card-note", id: "festling-card-message-note", hidden: true });
        note.setAttribute("role", "alert");
        messageBox.setAttribute("aria-describedby", note.id);
        const ok = Element("button", { type: "submit", textContent: "OK" });
        const cancel = Element("button", { type: "button", textContent: "Cancel" });
        const form = Element("form", { className: "festling-card-personalise", hidden: true }, [
            messageLabel, messageBox, note, Element("div", { className: "festling-card-buttons" }, [ok, cancel])]);
        if (document.body.dataset.messageCut === "true") {
            note.textContent = "The message this page was opened with was cut to 255 characters.";
            note.hidden = false;
        }

        // The send panel: the link, Share where the browser shares, Copy
        // link, and the page as one file to download.
        const linkText = Element("input", { className: "festling-card-link-text", id: "festling-card-link-text",
                                            readOnly: true, type: "url" });
        const linkLabel = Element("label", { htmlFor: linkText.id, textContent: "Link to this greeting:" });
        const link = Element("a", { className: "festling-card-link", target: "_blank", rel: "noopener",
                                    textContent: "Open the card with this message" });
        const share = Element("button", { type: "button", className: "festling-card-share", textContent: "Share\u2026" });
        const copy = Element("button", { type: "button", className: "festling-card-copy", textContent: "Copy link" });
        const done = Element("button", { type: "button", className: "festling-card-done", textContent: "Done" });
        const status = Element("p", { className: "festling-card-status", hidden: true });
        status.setAttribute("role", "status");
        const fileNotice = Element("p", { className: "festling-card-file-notice", hidden: true, textContent:
            "This page was opened from a file on this device, so a link to it opens nothing for anyone else. " +
            "A link works once the page is on a web host: put this one file on any static web host and send " +
            "the link from there. Or send the file itself:" });
        const download = Element("a", { className: "festling-card-download" });
        const linkPart = Element("div", { className: "festling-card-link-part" }, [linkLabel, linkText, link]);
        const send = Element("div", { className: "festling-card-send", hidden: true }, [
            linkPart, fileNotice, download, status,
            Element("div", { className: "festling-card-buttons" }, [share, copy, done])]);

        // A real control over each of the picture's areas, at least a
        // finger's width and height (centred on the area, within the
        // picture); rows are stacked as the program searches them, the
        // personalise area over all.
        const areas = [];
        function AreaOf(row) {
            const at = module._WebCardArea(row) >> 2;
            const [left, top, right, bottom] = module.HEAP32.slice(at, at + 4);
            return { left, top, right, bottom };
        }
        function Place(control, area, layer) {
            let w = (area.right - area.left) * unit, h = (area.bottom - area.top) * unit;
            let x = area.left * unit, y = area.top * unit;
            const faceW = width * unit, faceH = height * unit;
            if (w < kSmallestTarget) {
                x = Math.min(Math.max(x - (kSmallestTarget - w) / 2, 0), Math.max(faceW - kSmallestTarget, 0));
                w = Math.min(kSmallestTarget, faceW);
            }
            if (h < kSmallestTarget) {
                y = Math.min(Math.max(y - (kSmallestTarget - h) / 2, 0), Math.max(faceH - kSmallestTarget, 0));
                h = Math.min(kSmallestTarget, faceH);
            }
            Object.assign(control.style, { left: x + "px", top: y + "px", width: w + "px", height: h + "px",
                                           zIndex: String(layer) });
        }
        const personaliseArea = Element("button", { type: "button", className: "festling-card-area" });
        personaliseArea.dataset.kind = "personalise";
        personaliseArea.setAttribute("aria-label", "Personalise: write your own message");
        Place(personaliseArea, AreaOf(kPersonaliseRow), 10);
        const sendArea = Element("button", { type: "button", className: "festling-card-area" });
        sendArea.dataset.kind = "send";
        sendArea.setAttribute("aria-label", "Send this greeting");
        Place(sendArea, AreaOf(FestlingFacts.kCardSendRow), 2 + FestlingFacts.kCardSendRow);
        areas.push(personaliseArea, sendArea);
        const encoder = new TextEncoder();
        for (const row of [0, 1, 3, 4]) {
            const url = WithBytes(encoder.encode(state.name), name =>
                WithBytes(encoder.encode(state.folder), folder => Text(module._WebCardUrl(row, name, folder)), true), true);
            const control = url === ""
                ? Element("button", { type: "button", className: "festling-card-area" })
                : Element("a", { className: "festling-card-area", href: url, target: "_blank", rel: "noopener" });
            control.dataset.kind = "link";
            control.dataset.row = row;
            let site = host;
            try {
                site = new URL(url).host;
            } catch (error) {
                // A row that closes the card has no address.
            }
            const names = ["Visit " + site, site + ": more greetings", "", "Visit " + site, "Privacy policy"];
            control.setAttribute("aria-label", url === "" ? "Close" : names[row]);
            if (url === "")
                control.addEventListener("click", () => Close());
            Place(control, AreaOf(row), 2 + row);
            areas.push(control);
        }
        pictureBox.append(...areas);

        // The panels keep to the picture's width (or a phone's narrowest
        // readable one), so that the card never spreads across the page.
        form.style.width = send.style.width = Math.max(width * unit, 260) + "px";
        const modal = ModalBox([caption, pictureBox, form, send], Escape);
        const dialog = modal.box;
        dialog.setAttribute("aria-labelledby", title.id);
        state.dialog = dialog;
        state.modal = modal;

        let animation = null, area = null;
        if (frames !== null) {
            animation = FestlingCardAnimation.player(frames);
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

        // The close countdown: one tick a second; a click on the card starts
        // the second anew. It stands still while the user writes a message
        // or sends the greeting, and counts from the start again once they
        // are done, so that nothing they made closes under them.
        let ticks = 0, closeTimer = 0;
        function StartCountdown() {
            clearInterval(closeTimer);
            closeTimer = setInterval(() => {
                dialog.dataset.closeCountdown = ++ticks;
                if (ticks >= FestlingFacts.kCardCloseAfterTicks)
                    Close();
            }, FestlingFacts.kCardCloseTickMilliseconds);
        }
        function PauseCountdown() {
            clearInterval(closeTimer);
            closeTimer = 0;
            dialog.dataset.closePaused = "true";
        }
        function RestartCountdown() {
            ticks = 0;
            dialog.dataset.closeCountdown = 0;
            delete dialog.dataset.closePaused;
            StartCountdown();
        }
        dialog.dataset.closeCountdown = 0;

        function Personalise() {
            if (!form.hidden)
                return;
            PauseCountdown();
            send.hidden = true;
            form.hidden = false;
            if (document.body.dataset.messageCut !== "true")
                note.hidden = true;
            messageBox.focus();
        }

        // What the send panel offers for message: on a web host, its link to
        // share or copy; from a file, the notice and the page to download.
        let downloadUrl = null;
        function OfferSending(message, page) {
            PauseCountdown();
            form.hidden = true;
            const url = FestlingPageWriter.linkTo(message);
            const fromFile = FestlingPageWriter.fromFile();
            link.href = url;
            linkText.value = url;
            linkPart.hidden = fromFile;
            fileNotice.hidden = !fromFile;
            share.hidden = fromFile || typeof navigator.share !== "function";
            copy.hidden = fromFile;
            status.hidden = true;
            status.textContent = "";
            if (downloadUrl !== null)
                URL.revokeObjectURL(downloadUrl);
            downloadUrl = page === null ? null : URL.createObjectURL(new Blob([page], { type: "text/html" }));
            download.hidden = downloadUrl === null;
            if (downloadUrl !== null) {
                download.href = downloadUrl;
                download.download = FestlingPageWriter.downloadName(message);
                download.textContent = `Download the card as one file (${download.download})`;
            } else {
                download.removeAttribute("href");
            }
            send.hidden = false;
            dialog.dataset.sending = url;
            (fromFile ? (downloadUrl !== null ? download : done) : (share.hidden ? copy : share)).focus();
        }
        function Tell(text) {
            status.textContent = text;
            status.hidden = false;
        }
        async function Copy() {
            const url = linkText.value;
            try {
                if (!navigator.clipboard || typeof navigator.clipboard.writeText !== "function")
                    throw new Error("no clipboard");
                await navigator.clipboard.writeText(url);
                Tell("Link copied: paste it into a message to send the greeting.");
                return;
            } catch (error) {
                // The older way below, from the selected field.
            }
            linkText.focus();
            linkText.select();
            let copied = false;
            try {
                copied = document.execCommand("copy");
            } catch (error) {
                copied = false;
            }
            Tell(copied ? "Link copied: paste it into a message to send the greeting."
                        : "The link is selected: copy it with Ctrl+C (or \u2318C), then paste it into a message.");
        }
        share.addEventListener("click", async () => {
            try {
                await navigator.share({ title: document.title, url: linkText.value });
                Tell("Shared.");
            } catch (error) {
                // Closing the share sheet is no failure; anything else falls
                // back to copying.
                if (error && error.name === "AbortError")
                    return;
                await Copy();
            }
        });
        copy.addEventListener("click", Copy);
        done.addEventListener("click", () => {
            send.hidden = true;
            delete dialog.dataset.sending;
            RestartCountdown();
            sendArea.focus();
        });
        sendArea.addEventListener("click", () => OfferSending(state.message, FestlingPageWriter.pageWith(state.message)));
        personaliseArea.addEventListener("click", Personalise);

        pictureBox.addEventListener("pointermove", event => {
            const kind = event.target.dataset && event.target.dataset.kind;
            face.dataset.cursor = kind || "link";
        });
        pictureBox.addEventListener("click", () => {
            if (closeTimer !== 0)
                StartCountdown();
        });
        // Keys come to the card wherever the focus is while it is open (it is
        // modal): leaving the message box hides the element that had it.
        function OnKey(event) {
            if (!event.ctrlKey || !form.hidden)
                return;
            // The program's sequences are of virtual-key codes: a letter's is
            // its capital, whatever the keyboard's layout makes of it.
            const key = /^Key[A-Z]$/.test(event.code) ? event.code.charCodeAt(3) : event.keyCode;
            if (module._WebCardKey(key) === FestlingFacts.kPersonaliseSequence) {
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
            if (text.trim() === "") {
                note.textContent = "Type your message first, or press Cancel to keep the card as it is.";
                note.hidden = false;
                messageBox.focus();
                return;
            }
            const bytes = new TextEncoder().encode(text);
            const kept = WithBytes(bytes, (at, size) => module._WebFitMessage(at, size));
            if (kept !== bytes.length) {
                // The text stays as typed, for the user to shorten; the note
                // says where the limit cuts it.
                const fits = new TextDecoder().decode(bytes.subarray(0, Math.max(kept, 0)));
                const end = [...fits].slice(-12).join("");
                note.textContent = "The message is too long: at most 255 characters, a line break counting as two. " +
                    `It would end at \u201c${end}\u201d.`;
                note.hidden = false;
                messageBox.focus();
                return;
            }
            const page = FestlingPageWriter.pageWith(text);
            if (page === null) {
                note.textContent = "This page cannot be written again with another message.";
                note.hidden = false;
                return;
            }
            note.hidden = true;
            OfferSending(text, page);
            dialog.dataset.made = Number(dialog.dataset.made || 0) + 1;
        });
        cancel.addEventListener("click", () => {
            form.hidden = true;
            note.hidden = true;
            RestartCountdown();
            personaliseArea.focus();
        });
        closeBox.addEventListener("click", () => Close());
        // Escape leaves the message or the send panel first, then the card.
        function Escape() {
            if (!form.hidden)
                cancel.click();
            else if (!send.hidden)
                done.click();
            else
                Close();
        }
        if (dialog.tagName === "DIALOG")
            dialog.addEventListener("close", () => Close());

        document.body.append(dialog);
        if (animation !== null) {
            animation.Tick(performance.now());
            state.animationTimer = setInterval(() => {
                if (animation.Tick(performance.now()))
                    Paint();
            }, FestlingFacts.kCardAnimationTickMilliseconds);
        }
        Paint();
        modal.Show();
        StartCountdown();
        state.stop = () => {
            document.removeEventListener("keydown", OnKey);
            clearInterval(closeTimer);
            clearInterval(state.animationTimer);
            if (downloadUrl !== null)
                URL.revokeObjectURL(downloadUrl);
        };
        document.body.dataset.card = "open";
    }

    // Closes the open card, gives the focus back where it was, and says so
    // to whoever listens.
    function Close() {
        const state = card;
        if (state === null)
            return;
        card = null;
        if (state.stop)
            state.stop();
        if (state.modal) {
            state.modal.Hide();
            state.modal.Remove();
        }
        document.body.dataset.card = "closed";
        const opener = state.opener;
        if (opener && opener !== document.body && opener.isConnected && typeof opener.focus === "function")
            opener.focus();
        window.dispatchEvent(new Event("festling-card-closed"));
    }

    // The page hands over its module once it is loaded, its pictures in it.
    function Attach(loaded) {
        module = loaded;
    }

    return { open: Open, attach: Attach, downloadName: FestlingPageWriter.downloadName };
})();
