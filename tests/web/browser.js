// Debian's Chromium, headless, for the web edition's scenarios: a browser
// with a profile of its own, and pages that note every console error or
// warning, uncaught error and request beyond the file itself.
"use strict";
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const puppeteer = require("puppeteer-core");

async function WithBrowser(body) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), "festling-chromium-"));
    const browser = await puppeteer.launch({
        executablePath: "/usr/bin/chromium",
        headless: true,
        userDataDir: profile,
        args: ["--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
               "--disable-component-update", "--disable-sync"],
    });
    try {
        return await body(browser);
    } finally {
        await browser.close();
        fs.rmSync(profile, { recursive: true, force: true });
    }
}

// A new page whose problems (console errors and warnings, page errors,
// requests that leave the disk) gather in page.problems.
async function WatchedPage(browser) {
    const page = await browser.newPage();
    page.problems = [];
    page.on("console", m => { if (m.type() === "error" || m.type() === "warning") page.problems.push(m.text()); });
    page.on("pageerror", e => page.problems.push(String(e)));
    page.on("request", r => {
        if (!r.url().startsWith("file:") && !r.url().startsWith("data:"))
            page.problems.push(`network: ${r.url()}`);
    });
    return page;
}

module.exports = { WithBrowser, WatchedPage };
