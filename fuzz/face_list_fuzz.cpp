// Fuzz target: the face list reader. The input is a face list; the names read through
// FaceListAtEnd and ReadFaceListName must be exactly those of a plain model of the list's rules
// (a name up to CR, Ctrl-Z or the end, 12 characters at most; the rest of the line up to and
// with its CR and one LF skipped; the list ends at the end or a Ctrl-Z).
#include <cstring>
#include <string>
#include <vector>

#include "facelib/facelist.h"
#include "fuzz/fuzz_support.h"
#include "platform/files.h"
#include "platform/testing.h"

namespace {

struct ModelName {
    std::string text;
    bool cut;
};

std::vector<ModelName> ModelList(const uint8_t* data, size_t size) {
    std::vector<ModelName> names;
    size_t at = 0;
    while (at < size && data[at] != 26) {
        ModelName name{"", false};
        size_t length = 0;
        while (at < size && data[at] != 13 && data[at] != 26) {
            if (length < 12) name.text += char(data[at]);
            ++length;
            ++at;
        }
        name.cut = length > 12;
        if (at < size && data[at] == 13) {
            ++at;
            if (at < size && data[at] == 10) ++at;
        }
        names.push_back(name);
    }
    return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzWorkFolder();
    FuzzWriteFile("faces.dat", data, size);
    FuzzFreshPc(1);
    std::vector<ModelName> expected = ModelList(data, size);

    TextFile list;
    FUZZ_CHECK(TextOpen(&list, "faces.dat") == 0);
    size_t count = 0;
    for (;;) {
        bool atEnd = false;
        FUZZ_CHECK(FaceListAtEnd(&list, &atEnd) == 0);
        if (atEnd) break;
        FUZZ_CHECK(count < expected.size());
        FaceListName name;
        std::memset(&name, 0xAA, sizeof name);
        FUZZ_CHECK(ReadFaceListName(&list, &name) == 0);
        FUZZ_CHECK(name.length <= kFaceNameLength);
        FUZZ_CHECK(name.text[name.length] == 0);
        FUZZ_CHECK(std::string(name.text, name.length) == expected[count].text);
        FUZZ_CHECK(name.cut == expected[count].cut);
        ++count;
    }
    FUZZ_CHECK(count == expected.size());
    FUZZ_CHECK(TextClose(&list) == 0);
    return 0;
}
