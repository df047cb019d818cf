// What the greeting card writes of the page itself: the page's own HTML
// with another message in the place festling-card writes it, the name a
// download of it takes, and the link that opens it with a message.
"use strict";
window.FestlingPageWriter = (function () {
    // The page as it came, before the ride's script changed anything in it
    // (this script runs last, and the ride waits for the whole page first):
    // what a download writes again with another message.
    const pageSource = "<!DOCTYPE html>\n" + document.documentElement.outerHTML;
    // Written in two pieces, so that this script never holds the mark that
    // festling-card looks for in the page.
    const messageMark = '<meta name="festling-message" ' + 'content="';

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

    // The file name a download of the page takes: "festling-" and the name
    // the greeting is for ("Dear Anna," gives festling-anna.html) or else its
    // first words, in letters and digits of plain ASCII (accents dropped);
    // festling.html when nothing of the message is left.
    const kSalutations = new Set(["dear", "dearest", "hi", "hello", "hey", "to", "for", "liebe", "lieber", "liebes",
                                  "hallo", "cher", "chere", "querida", "querido", "caro", "cara", "hola", "beste", "lieve"]);
    const kLongestSlug = 40;
    function DownloadName(message) {
        const words = message.split(/\n/)[0].normalize("NFKD").replace(/[\u0300-\u036f'\u2019]/g, "").toLowerCase()
            .split(/[^a-z0-9]+/).filter(word => word !== "");
        const named = words.length > 1 && kSalutations.has(words[0]) ? [words[1]] : words.slice(0, 3);
        let slug = named.join("-");
        if (slug.length > kLongestSlug)
            slug = slug.slice(0, kLongestSlug).replace(/-[^-]*$/, "") || slug.slice(0, kLongestSlug);
        return slug === "" ? "festling.html" : `festling-${slug}.html`;
    }

    // The address that opens this page with message: the page's own, its
    // fragment #m= and the percent-encoded UTF-8 of the text.
    function LinkTo(message) {
        return location.href.split("#")[0] + "#m=" + encodeURIComponent(message);
    }

    // A page opened from a file has no address another person can open.
    function FromFile() {
        return location.protocol === "file:";
    }

    return { pageWith: PageWith, downloadName: DownloadName, linkTo: LinkTo, fromFile: FromFile };
})();
