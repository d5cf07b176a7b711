// Web page: the EM_JS bridges to the page's FacesPage object (page/host.js).
#include "hosts/web/web_page.h"

#include <emscripten.h>

// clang-format off
EM_JS(int, PageNextEvent, (), { return FacesPage.nextEvent(); });
EM_JS(void, PagePutBackEvent, (int event), { FacesPage.putBackEvent(event); });
EM_JS(void, PagePresent, (const uint8_t* pixels, const uint8_t* dac, int graphics), {
    FacesPage.present(HEAPU8.subarray(pixels, pixels + 64000), HEAPU8.subarray(dac, dac + 768),
                      graphics != 0);
});
EM_JS(void, PagePresentOver, (const uint32_t* picture, const uint8_t* pixels, const uint8_t* dac), {
    FacesPage.presentOver(HEAPU32.subarray(picture >> 2, (picture >> 2) + 64000),
                          HEAPU8.subarray(pixels, pixels + 64000), HEAPU8.subarray(dac, dac + 768));
});
EM_JS(void, PageShowPointer, (int shown), { FacesPage.showPointer(shown != 0); });
// The program's end unwinds as emscripten's ExitStatus out of the stack that a turn resumed: the
// turns hand it to a promise of their own (Asyncify.whenDone), which takes it as the end it is,
// rather than leaving it to the browser as an unhandled rejection, which Firefox reports as an
// error however the page handles it.
EM_ASYNC_JS(void, PageWait, (double ms, int untilEvent), {
    await FacesPage.wait(ms, untilEvent != 0);
    if (!Asyncify.asyncPromiseHandlers) Asyncify.whenDone().catch(FacesPage.endOrFault);
});
EM_JS(void, PageSetStatus, (const char* text), { FacesPage.setStatus(UTF8ToString(text)); });
EM_JS(void, PageSetHelp, (const char* text, int question), {
    FacesPage.setHelp(UTF8ToString(text), question != 0);
});
EM_JS(void, PageFilesChanged, (), { FacesPage.filesChanged(); });
EM_JS(void, PageSetUnsavedWork, (int unsaved), { FacesPage.setUnsavedWork(unsaved != 0); });
EM_JS(void, PageSetInput, (int flags, const char* label), {
    FacesPage.setInput(flags, UTF8ToString(label));
});
EM_JS(void, PageSetFont, (const uint8_t* glyphs), {
    FacesPage.setFont(HEAPU8.subarray(glyphs, glyphs + 2048));
});
EM_ASYNC_JS(int, PageKeepFile, (int folder, const char* leaf, const uint8_t* bytes, size_t count,
                                int createNew), {
    let path = null;
    try { path = FS.getStream(folder).path; } catch (e) { /* no such descriptor: not kept */ }
    const kept = await FacesPage.keepFile(path, UTF8ToString(leaf), HEAPU8.slice(bytes, bytes + count),
                                          createNew != 0);
    if (!Asyncify.asyncPromiseHandlers) Asyncify.whenDone().catch(FacesPage.endOrFault);
    return kept;
});
EM_JS(void, PageSetLocks, (int caps, int scroll), { FacesPage.setLocks(caps != 0, scroll != 0); });
// clang-format on

int WebNextEvent() {
    return PageNextEvent();
}

void WebPutBackEvent(int event) {
    PagePutBackEvent(event);
}

void WebPresent(const uint8_t* pixels, const uint8_t* dac, bool graphics) {
    PagePresent(pixels, dac, graphics ? 1 : 0);
}

void WebPresentOver(const uint32_t* picture, const uint8_t* pixels, const uint8_t* dac) {
    PagePresentOver(picture, pixels, dac);
}

void WebShowPointer(bool shown) {
    PageShowPointer(shown ? 1 : 0);
}

void WebWait(double ms, bool untilEvent) {
    PageWait(ms, untilEvent ? 1 : 0);
}

void WebSetStatus(const char* text) {
    PageSetStatus(text);
}

void WebSetHelp(const char* text, bool question) {
    PageSetHelp(text, question ? 1 : 0);
}

void WebFilesChanged() {
    PageFilesChanged();
}

void WebSetUnsavedWork(bool unsaved) {
    PageSetUnsavedWork(unsaved ? 1 : 0);
}

void WebSetInput(int flags, const char* label) {
    PageSetInput(flags, label);
}

void WebSetFont(const uint8_t* glyphs) {
    PageSetFont(glyphs);
}

WebKept WebKeepFile(int folder, const char* leaf, const uint8_t* bytes, size_t count,
                    bool createNew) {
    int kept = PageKeepFile(folder, leaf, bytes, count, createNew ? 1 : 0);
    return kept >= 0 && kept <= int(WebKept::Outside) ? WebKept(kept) : WebKept::Failed;
}

void WebSetLocks(bool capsLock, bool scrollLock) {
    PageSetLocks(capsLock ? 1 : 0, scrollLock ? 1 : 0);
}
