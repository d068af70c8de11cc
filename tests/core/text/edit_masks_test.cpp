/*
 * Checks how edit masks become Qt input masks: the digit slots 9 and 0 swap, a, c, L and l become
 * n, x, A and a, a leading ! is dropped, and "<>" becomes "!". Literals are kept, and escaped
 * where Qt would read them as mask characters. The third field gives the blank character, and "_"
 * is used when it is missing.
 */
#include <gtest/gtest.h>

#include "core/qt_printing.h"
#include "core/text/edit_masks.h"

using namespace tolvenix;

TEST(EditMasks, TranslateToQtInputMasks) {
    struct Case {
        const char* editMask;
        const char* inputMask;
    } cases[] = {
        {"!99/99/9999;1; ", "00/00/0000; "},
        {"!99/99/0099;1; ", "00/00/9900; "},
        {"!\\(###\\)###-####;1; ", "(###)###-####; "},
        {">aaaaaaaaaa;1; ", ">nnnnnnnnnn; "},
        {">ccccccccccccccc;0; ", ">xxxxxxxxxxxxxxx; "},
        {"###\\-##\\-####;1; ", "###-##-####; "},
        {">LL<>l;1;_", ">AA!a;_"},
        {"\\D\\a9", "\\D\\a0;_"},  // literals Qt would read as mask characters are escaped
        {"99_99", "00 00;_"},
        {"00;0", "99;_"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(inputMaskFromEditMask(c.editMask), QString::fromLatin1(c.inputMask))
            << c.editMask;
    }
}
