// The module's text calls, answered by the page's own fonts: the core lays
// the greeting message out (core/message_layout) measuring through these
// calls, and the lines it chose are drawn here with the same font, in their
// paragraph's direction, on a canvas whose pixels go back to the module.
mergeInto(LibraryManager.library, {
    $FestlingText: {
        // The core's sizes in points; a stage pixel is one of a 96-DPI screen.
        points: [36, 24, 16, 12, 8],
        context: null,
        drawing: null,
        Context: function () {
            if (!FestlingText.context)
                FestlingText.context = document.createElement("canvas").getContext("2d");
            return FestlingText.context;
        },
        Font: function (size) {
            return Math.round(FestlingText.points[size] * 96 / 72) + "px Arial, 'Liberation Sans', Helvetica, sans-serif";
        },
    },

    // The width of length bytes of UTF-8 at text, drawn at size (an index of
    // the core's sizes), in whole pixels as the program's measure gives them.
    FestlingMeasureText__deps: ["$FestlingText"],
    FestlingMeasureText: function (text, length, size) {
        const context = FestlingText.Context();
        context.font = FestlingText.Font(size);
        return Math.ceil(context.measureText(UTF8ToString(text, length)).width);
    },

    FestlingLineHeight__deps: ["$FestlingText"],
    FestlingLineHeight: function (size) {
        const context = FestlingText.Context();
        context.font = FestlingText.Font(size);
        const sample = context.measureText("Mg");
        return Math.ceil(sample.fontBoundingBoxAscent !== undefined
            ? sample.fontBoundingBoxAscent + sample.fontBoundingBoxDescent
            : Math.round(FestlingText.points[size] * 96 / 72) * 1.15);
    },

    // A drawing of width x height pixels at scale, for the lines that follow.
    FestlingBeginText__deps: ["$FestlingText"],
    FestlingBeginText: function (width, height, scale) {
        const canvas = document.createElement("canvas");
        canvas.width = width * scale;
        canvas.height = height * scale;
        const context = canvas.getContext("2d");
        context.scale(scale, scale);
        context.textBaseline = "top";
        context.fillStyle = "#000";
        FestlingText.drawing = { context: context, width: width };
    },

    // One laid-out line (length bytes of UTF-8 at text) at top, in its
    // paragraph's direction: a right-to-left line starts at the box's right
    // edge, and the browser orders the characters of a line of mixed text.
    FestlingDrawLine__deps: ["$FestlingText"],
    FestlingDrawLine: function (text, length, top, size, rightToLeft) {
        const drawing = FestlingText.drawing;
        const context = drawing.context;
        context.font = FestlingText.Font(size);
        context.direction = rightToLeft ? "rtl" : "ltr";
        context.textAlign = rightToLeft ? "right" : "left";
        context.fillText(UTF8ToString(text, length), rightToLeft ? drawing.width : 0, top);
    },

    // The drawing's pixels (black ink over alpha 0) into pixels of the module.
    FestlingEndText__deps: ["$FestlingText"],
    FestlingEndText: function (pixels) {
        const context = FestlingText.drawing.context;
        const drawn = context.getImageData(0, 0, context.canvas.width, context.canvas.height).data;
        HEAPU8.set(drawn, pixels);
        FestlingText.drawing = null;
    },
});
