// The module's text calls, answered by the page's own fonts: the greeting
// message laid out as the program lays it out (Arial at the first of five
// sizes at which all of it fits its box, lines broken at blanks, words
// split only at the smallest size), measured and drawn on a canvas.
mergeInto(LibraryManager.library, {
    $FestlingText: {
        // Point sizes tried, largest first; a stage pixel is one of a 96-DPI screen.
        sizes: [36, 24, 16, 12, 8],
        context: null,
        Context: function () {
            if (!FestlingText.context)
                FestlingText.context = document.createElement("canvas").getContext("2d");
            return FestlingText.context;
        },
        Font: function (index) {
            return Math.round(FestlingText.sizes[index] * 96 / 72) + "px Arial, 'Liberation Sans', Helvetica, sans-serif";
        },
        // The lines of text in a box of width x height at size index, each
        // {text, top}; null when it does not all fit.
        Layout: function (text, width, height, index) {
            const context = FestlingText.Context();
            context.font = FestlingText.Font(index);
            const sample = context.measureText("Mg");
            const lineHeight = Math.ceil(sample.fontBoundingBoxAscent !== undefined
                ? sample.fontBoundingBoxAscent + sample.fontBoundingBoxDescent
                : Math.round(FestlingText.sizes[index] * 96 / 72) * 1.15);
            const breakWords = index === FestlingText.sizes.length - 1;
            const measure = s => context.measureText(s).width;
            const lines = [];
            let top = 0;
            const paragraphs = text.replace(/\t/g, " ").split(/\r\n|\r|\n/);
            for (let p = 0; p < paragraphs.length; ++p) {
                // A characters' array, so that no pair of surrogates is split.
                let rest = Array.from(paragraphs[p]);
                while (rest.length > 0) {
                    if (height - top < lineHeight)
                        return null;
                    const whole = rest.join("");
                    if (measure(whole) <= width) {
                        lines.push({ text: whole, top: top });
                        break;
                    }
                    let length = -1;
                    for (let i = rest.length - 1; i > 0; --i) {
                        if (rest[i] === " " && measure(rest.slice(0, i).join("")) <= width) {
                            length = i;
                            break;
                        }
                    }
                    if (length < 0) {
                        if (!breakWords)
                            return null;
                        length = rest.length - 1;
                        while (length > 0 && measure(rest.slice(0, length).join("")) > width)
                            --length;
                        if (length === 0)
                            return lines;
                    }
                    lines.push({ text: rest.slice(0, length).join(""), top: top });
                    top += lineHeight;
                    while (length < rest.length && rest[length] === " ")
                        ++length;
                    rest = rest.slice(length);
                }
                if (p < paragraphs.length - 1)
                    top += lineHeight;
            }
            return lines;
        },
    },

    FestlingFitText__deps: ["$FestlingText"],
    FestlingFitText: function (text, width, height) {
        const message = UTF8ToString(text);
        for (let i = 0; i < FestlingText.sizes.length - 1; ++i)
            if (FestlingText.Layout(message, width, height, i) !== null)
                return i;
        return FestlingText.sizes.length - 1;
    },

    FestlingDrawText__deps: ["$FestlingText"],
    FestlingDrawText: function (text, width, height, index, scale, pixels) {
        const canvas = document.createElement("canvas");
        canvas.width = width * scale;
        canvas.height = height * scale;
        const context = canvas.getContext("2d");
        const lines = FestlingText.Layout(UTF8ToString(text), width, height, index) || [];
        context.scale(scale, scale);
        context.font = FestlingText.Font(index);
        context.textBaseline = "top";
        context.fillStyle = "#000";
        for (const line of lines)
            context.fillText(line.text, 0, line.top);
        const drawn = context.getImageData(0, 0, canvas.width, canvas.height).data;
        HEAPU8.set(drawn, pixels);
    },
});
