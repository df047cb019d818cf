// The greeting message the web page carries, in headless Chromium: from a
// link's #m= fragment, from the page itself (the build's own message, and
// pages written by festling-card web, opened from disk), held to the
// program's limit of 255 characters with a line break counting as two, and
// any Unicode text kept whole; a link's message that was cut or could not
// be read is told in a notice on the page.
// Usage: node message_test.js PAGE.html MSGTEXT.bin FESTLING-CARD
"use strict";
const assert = require("node:assert/strict");
const { execFileSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { pathToFileURL } = require("node:url");
const { WithBrowser, WatchedPage } = require("./browser");

const [pagePath, messagePath, cardPath] = process.argv.slice(2);

const kUnicode = "Frohe Weihnachten \u2014 \u{1F384} \u03A7\u03C1\u03CC\u03BD\u03B9\u03B1 \u03C0\u03BF\u03BB\u03BB\u03AC";
const letters = n => Array.from({ length: n }, (_, i) => "abcdefghij"[i % 10]).join("");

async function MessageOf(browser, url) {
    const page = await WatchedPage(browser);
    await page.goto(url);
    await page.waitForFunction(() => document.body.dataset.message !== undefined, { timeout: 30000 });
    const got = await page.evaluate(() => {
        const notice = document.getElementById("notice");
        const box = notice.getBoundingClientRect();
        return {
            text: document.body.dataset.message, from: document.body.dataset.messageFrom,
            cut: document.body.dataset.messageCut === "true",
            // What the page tells, when it tells something it can be seen.
            notice: !notice.hidden && box.width > 0 && box.height > 0 && notice.textContent.length > 20
                ? document.body.dataset.notice : "none",
        };
    });
    assert.deepEqual(page.problems, [], `${url}: console errors, warnings or network requests`);
    await page.close();
    return got;
}

async function main() {
    // The build's page carries the program's own message (Windows-1252, CR LF).
    const own = new TextDecoder("windows-1252").decode(fs.readFileSync(messagePath)).replace(/\r\n/g, "\n");
    const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "festling-web-message-"));
    try {
        // Pages written by festling-card web: one from a message, and those
        // of a list.
        const written = path.join(scratch, "card.html");
        const text = `${kUnicode}\n<b>"Tom" & 'Ann'</b>`;
        execFileSync(cardPath, ["web", "-o", written, "--message", text]);
        const list = path.join(scratch, "list.csv");
        fs.writeFileSync(list, "file,name\nanna,Anna\nchen,\u9648\u9759\n");
        execFileSync(cardPath, ["web", "--list", list, "--template", "Dear {name},\nmerry Christmas!", "-o",
                                path.join(scratch, "cards")]);
        const base = pathToFileURL(pagePath).href, card = pathToFileURL(written).href;
        const linked = t => base + "#m=" + encodeURIComponent(t);
        const cases = [
            ["the page's own message", base, { text: own, from: "page", cut: false }],
            ["a link's message beyond Windows-1252", linked(kUnicode), { text: kUnicode, from: "link", cut: false }],
            ["a link's line breaks as line feeds", base + "#m=Line%0D%0Atwo%0Athree",
             { text: "Line\ntwo\nthree", from: "link", cut: false }],
            ["a link's other fields and a plus", base + "#x=1&m=Hi%2Bthere+you", { text: "Hi+there+you", from: "link", cut: false }],
            ["255 characters are kept whole", linked(letters(255)), { text: letters(255), from: "link", cut: false }],
            ["a longer message is cut at 255", linked(letters(300)), { text: letters(255), from: "link", cut: true, notice: "cut" }],
            ["a line break counts as two", linked(letters(253) + "\n"), { text: letters(253) + "\n", from: "link", cut: false }],
            ["a line break that does not fit is left out", linked(letters(254) + "\nxyz"),
             { text: letters(254), from: "link", cut: true, notice: "cut" }],
            ["characters beyond the first plane count one each", linked("\u{1F384}".repeat(260)),
             { text: "\u{1F384}".repeat(255), from: "link", cut: true, notice: "cut" }],
            ["a link of 10,000 characters is cut and says so", linked(letters(10000)),
             { text: letters(255), from: "link", cut: true, notice: "cut" }],
            ["a fragment that is no UTF-8 leaves the page's own and says so", base + "#m=caf%E9",
             { text: own, from: "page", cut: false, notice: "unreadable" }],
            ["a broken percent sign too", base + "#m=50%25%2", { text: own, from: "page", cut: false, notice: "unreadable" }],
            ["a lone surrogate too", base + "#m=a%ED%A0%80b", { text: own, from: "page", cut: false, notice: "unreadable" }],
            ["an empty link message leaves the page's own", base + "#m=", { text: own, from: "page", cut: false }],
            ["a page written by festling-card web", card, { text, from: "page", cut: false }],
            ["a link wins over the page's message", card + "#m=" + encodeURIComponent("\u00a1Hola!"),
             { text: "\u00a1Hola!", from: "link", cut: false }],
            ["a page of a list, its row's message", pathToFileURL(path.join(scratch, "cards", "chen.html")).href,
             { text: "Dear \u9648\u9759,\nmerry Christmas!", from: "page", cut: false }],
        ];
        await WithBrowser(async browser => {
            for (const [what, url, want] of cases) {
                assert.deepEqual(await MessageOf(browser, url), { notice: "none", ...want }, what);
                console.log(`ok: ${what}`);
            }
        });
    } finally {
        fs.rmSync(scratch, { recursive: true, force: true });
    }
}

main().catch(error => { console.error(error); process.exit(1); });
