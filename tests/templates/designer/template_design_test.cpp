/*
 * Tests TemplateDesign, which reads a template into sections, items and fonts, lets a test edit,
 * add or delete items, and writes the text back with save(). The stock templates under
 * resources/forms must save unchanged, and moved items must read back in the same place with the
 * same terms. Edits must rewrite only the text span of each edited item. New items, missing
 * sections and new fonts must go to fixed places in the text. Other tests cover parsing margins,
 * label sheets, claim sections and the refusal of bad literal text. StockTemplates, ItemShowing
 * and SectionNamed find the inputs and ids that the tests use.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "templates/designer/template_design.h"
#include "templates/template_lexer.h"

namespace tolvenix {
namespace {

// The templates of the stock definitions of resources/forms, by file name.
QMap<QString, QString> StockTemplates() {
    QMap<QString, QString> out;
    const QDir dir(QStringLiteral(TOLVENIX_SOURCE_DIR "/resources/forms"));
    for (const QString& name : dir.entryList({QStringLiteral("*.txt")})) {
        QFile file(dir.filePath(name));
        // Unreadable files are skipped, so the count check in the first test catches a wrong or
        // empty directory.
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QString text = QString::fromUtf8(file.readAll());
        // The template is all text after the marker line; 11 is the length of "[FORMDATA]\n", so
        // the marker and its break are dropped.
        const qsizetype at = text.indexOf(QLatin1String("[FORMDATA]\n"));
        // Column reports have no template.
        if (at >= 0 && !text.mid(at + 11).trimmed().isEmpty()) out.insert(name, text.mid(at + 11));
    }
    return out;
}

// The id of the item showing the caption.
int ItemShowing(const TemplateDesign& d, const QString& caption) {
    // Scans items in itemIds() order and returns the first whose caption matches; with no match it
    // records a failure and returns 0. Captions bracket fields, as in "[PRACTICE:NAME]", and show
    // literals bare, as in "STATEMENT".
    for (int id : d.itemIds())
        if (d.caption(id) == caption) return id;
    ADD_FAILURE() << "no item shows " << caption.toStdString();
    return 0;
}

int SectionNamed(const TemplateDesign& d, const QString& name) {
    // The section index is the name's position in sectionNames(), or -1 when the name is absent.
    return int(d.sectionNames().indexOf(name));
}

TEST(TemplateDesignTest, EveryStockTemplateSavesUnchanged) {
    const auto stock = StockTemplates();
    // At least ten stock templates must be found, so the loop cannot pass with no cases.
    ASSERT_GE(stock.size(), 10);
    for (auto it = stock.begin(); it != stock.end(); ++it) {
        TemplateDesign d(it.value());
        EXPECT_FALSE(d.itemIds().empty()) << it.key().toStdString();
        EXPECT_EQ(d.save(), it.value()) << it.key().toStdString();
        // Windows line breaks and a template without a final break come back as they were too.
        QString crlf = it.value();
        crlf.replace(QLatin1String("\n"), QLatin1String("\r\n"));
        // After the replace the text ends in "\r\n", and chopping two characters drops the final
        // break: "...[END]\n" becomes "...[END]". One string tests both variants.
        crlf.chop(2);
        EXPECT_EQ(TemplateDesign(crlf).save(), crlf) << it.key().toStdString();
    }
}

// Claims and statements read functions around terms ("DOLLARS({PAYMENTS})"); the designer reads
// their items the same way, or a moved item would be written back with its fields shifted.
TEST(TemplateDesignTest, EveryStockItemMovedReadsBackWhereItWasMoved) {
    const auto stock = StockTemplates();
    for (auto it = stock.begin(); it != stock.end(); ++it) {
        TemplateDesign d(it.value());
        std::vector<DesignItem> moved;
        for (int id : d.itemIds()) {
            DesignItem item = *d.item(id);
            // Every item shifts right by a quarter inch; items at the default top keep it, so only
            // placed items get a new y.
            item.x += 0.25;
            if (!item.defaultTop) item.y += 0.125;
            d.setItem(id, item);
            moved.push_back(item);
        }
        // The saved text is parsed anew, and items are compared in itemIds() order, so reading
        // must keep the items in the same order.
        const TemplateDesign again(d.save());
        const std::vector<int> ids = again.itemIds();
        ASSERT_EQ(ids.size(), moved.size()) << it.key().toStdString();
        for (size_t i = 0; i < ids.size(); ++i) {
            const DesignItem& read = *again.item(ids[i]);
            const std::string where = it.key().toStdString() + ": " + moved[i].text.toStdString();
            // The writer uses three decimals, so the tolerance of 0.0006 covers rounding; for
            // example, 1.2345 comes back as 1.234 or 1.235.
            EXPECT_NEAR(read.x, moved[i].x, 0.0006) << where;
            EXPECT_NEAR(read.width, moved[i].width, 0.0006) << where;
            EXPECT_EQ(read.align, moved[i].align) << where;
            if (!moved[i].defaultTop) {
                EXPECT_NEAR(read.y, moved[i].y, 0.0006) << where;
            }
        }
    }
}

// The designer finds an item's terms where the reader does, and writes a moved item so that the
// reader finds the same terms and the new place: a literal or token left open (read up to the
// item's "]") is closed, a quote inside a field name is no literal.
TEST(TemplateDesignTest, AMovedItemReadsBackWithItsTermsAndPlace) {
    // The cases are a literal left open, a token left open, a field expression with quoted blanks,
    // and a function around a token that follows a literal.
    for (const char* line : {"[\"Open text,1,2", "[{PAGE,1,2", "[PATIENT:LASTNAME+\" \"+PATIENT:CITY\",4.5,0,1,RIGHT,Font 3]",
                             "[\"Payments\",5,6][DOLLARS({PAYMENTS}),6.6,6.1,1,RIGHT,Font 1]"}) {
        // Each line is tried in a form section and in a service section; functions is set from the
        // design's kind, the same way the designer reads terms.
        for (const char* section : {"FORMDETAIL", "SERVICEDETAIL"}) {
            const QString text = QStringLiteral("[%1]\n%2\n[END]\n").arg(section, line);
            TemplateDesign d(text);
            const bool functions = d.kind() != DesignKind::Form;
            std::vector<TemplateItem> before;
            const QString original = TemplateLines(text)[1];
            TemplateItem item;
            // The loop stops when ParseItem returns a position that is not past zero; before keeps
            // the reader's own view of each item's terms.
            for (int at = 0; (at = ParseItem(original, at, &item, functions)) > 0;) before.push_back(item);
            std::vector<DesignItem> moved;
            for (int id : d.itemIds()) {
                DesignItem m = *d.item(id);
                m.x += 1.5;
                // Each item gets an explicit y of 2, so the written place can be checked exactly.
                m.y = 2;
                m.defaultTop = false;
                d.setItem(id, m);
                moved.push_back(m);
            }
            const QString saved = d.save();
            const TemplateDesign again(saved);
            const std::string where = std::string(section) + " " + line;
            ASSERT_EQ(again.itemIds().size(), moved.size()) << where;
            const QString written = TemplateLines(saved)[1];
            size_t n = 0;
            // The written line is read by the same reader; the n-th item read must match the n-th
            // moved item and have as many terms as before.
            for (int at = 0; (at = ParseItem(written, at, &item, functions)) > 0; ++n) {
                ASSERT_LT(n, before.size()) << where;
                EXPECT_NEAR(item.x, moved[n].x, 1e-9) << where;
                EXPECT_DOUBLE_EQ(item.y, 2) << where;
                ASSERT_EQ(item.terms.size(), before[n].terms.size()) << where;
                // A token closed on writing gains its brace.
                const auto text = [](const TemplateTerm& t) {
                    // A token read up to the item's "]" may lack its closing brace, while the
                    // written one ends with it; dropping a final "}" lets both compare equal.
                    return t.kind == TemplateTerm::Token && t.text.endsWith('}') ? t.text.chopped(1) : t.text;
                };
                for (size_t t = 0; t < item.terms.size(); ++t)
                    EXPECT_EQ(text(item.terms[t]), text(before[n].terms[t])) << where;
            }
            // The written line may hold no extra items.
            EXPECT_EQ(n, before.size()) << where;
        }
    }
}

TEST(TemplateDesignTest, StockStatementReadsItsSectionsAndItems) {
    // A missing key would give an empty template, which the checks below would then fail.
    TemplateDesign d(StockTemplates().value("STATEMENT.txt"));
    EXPECT_EQ(d.kind(), DesignKind::Statement);
    // The list includes sections absent from the text, such as Client Summary, which a later test
    // adds.
    EXPECT_EQ(d.sectionNames().size(), 25);
    EXPECT_DOUBLE_EQ(d.leftMargin(), 0.5);
    EXPECT_DOUBLE_EQ(d.topMargin(), 0.5);
    const DesignItem* name = d.item(ItemShowing(d, "[PRACTICE:NAME]"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->section, SectionNamed(d, "First Page Title"));
    EXPECT_TRUE(name->defaultTop);
    EXPECT_EQ(name->font, 2);
    EXPECT_EQ(d.font(2).Name, "Arial") << "as the template spells it";
    EXPECT_EQ(d.font(2).Style, kFontBold);
    EXPECT_DOUBLE_EQ(name->width, 4.5);
    // 16/72 inch is 16 points at 72 points per inch, about 0.222.
    EXPECT_DOUBLE_EQ(name->height, 16 / 72.0);
    // The literal shows as plain text; the field does not.
    EXPECT_TRUE(d.isPlain(ItemShowing(d, "STATEMENT")));
    EXPECT_FALSE(d.isPlain(ItemShowing(d, "[PRACTICE:NAME]")));
    // Items of later print lines follow further down the page.
    EXPECT_GT(d.item(ItemShowing(d, "[PRACTICE:ADDRESS1]"))->top(), name->top());
    int boxes = 0;
    for (int id : d.itemIds()) boxes += d.item(id)->kind == DesignItem::Box;
    EXPECT_EQ(boxes, 3);
}

// One edit of the stock statement and the only line it may change.
struct EditCase {
    const char* name;
    std::function<void(TemplateDesign&)> edit;
    // before must occur exactly once in the stock text, and replacing it with after gives the
    // whole expected save.
    QString before, after;
};

TEST(TemplateDesignTest, AnEditRewritesOnlyTheItemsOwnSpan) {
    const QString stock = StockTemplates().value("STATEMENT.txt");
    // The stock line that holds both title items, spelled as the template writes them.
    const QString nameLine =
        "[PRACTICE:NAME,0,0,4.5,LEFT,Font 2][\"STATEMENT\",4.5,0,3,RIGHT,Font 2];";
    const std::vector<EditCase> cases = {
        {"move the first of two items",
         [](TemplateDesign& d) {
             // Only this item is rewritten, with every number in three decimals; its neighbour
             // keeps its original spelling.
             const int id = ItemShowing(d, "[PRACTICE:NAME]");
             DesignItem it = *d.item(id);
             it.x = 1.25;
             it.defaultTop = false;
             it.y = 0.4;
             d.setItem(id, it);
         },
         nameLine, "[PRACTICE:NAME,1.250,0.400,4.500,LEFT,Font 2][\"STATEMENT\",4.5,0,3,RIGHT,Font 2];"},
        {"edit the second, the first left alone",
         [](TemplateDesign& d) {
             const int id = ItemShowing(d, "STATEMENT");
             DesignItem it = *d.item(id);
             it.text = "Account Statement";
             // An align of 1 is written as CENTER.
             it.align = 1;
             d.setItem(id, it);
         },
         nameLine, "[PRACTICE:NAME,0,0,4.5,LEFT,Font 2][\"Account Statement\",4.500,0.000,3.000,CENTER,Font 2];"},
        {"delete the first, the second survives",
         [](TemplateDesign& d) { d.setItem(ItemShowing(d, "[PRACTICE:NAME]"), std::nullopt); },
         nameLine, "[\"STATEMENT\",4.5,0,3,RIGHT,Font 2];"},
        {"delete the only item of a line with its ;",
         [](TemplateDesign& d) { d.setItem(ItemShowing(d, "[PRACTICE:PHONE]"), std::nullopt); },
         "[PRACTICE:PHONE,0,0,4.5,LEFT,Font 1];", ""},
        {"a box keeps its line and gains its colours",
         [](TemplateDesign& d) {
             for (int id : d.itemIds()) {
                 DesignItem it = *d.item(id);
                 // Only the box 1.5 inches wide is changed. Its rewrite spells BOX as Box and
                 // appends the colours after the pen: Red for printColor and Black for the other.
                 if (it.kind != DesignItem::Box || it.width != 1.5) continue;
                 it.pen = -2;
                 it.printColor = Qt::red;
                 d.setItem(id, it);
             }
         },
         "[{BOX,6,0,1.5,0,1}]", "[{Box,6.000,0.000,1.500,0.000,-2,Red,Black}]"},
    };
    for (const EditCase& c : cases) {
        TemplateDesign d(stock);
        c.edit(d);
        QString expected = stock;
        // If before were not unique, the replace below would change other lines too.
        ASSERT_EQ(stock.count(c.before), 1) << c.name;
        expected.replace(c.before, c.after);
        EXPECT_EQ(d.save(), expected) << c.name;
        // Saving again writes nothing more; the template reads back with the edit.
        EXPECT_EQ(d.save(), expected) << c.name;
        // The expected text, read afresh, also saves unchanged.
        EXPECT_EQ(TemplateDesign(expected).save(), expected) << c.name;
    }
}

TEST(TemplateDesignTest, TwoEditsOnOneLineKeepEachOthersSpans) {
    // The leading blanks, the comma between the items, and the text and blanks after the last item
    // must survive both saves.
    const QString text = "[FORMDETAIL]\n  [A:B,1,0,1,LEFT,Font 1],[C:D,2,0,1,LEFT,Font 1] tail ;  \n[END]\n";
    TemplateDesign d(text);
    const int first = ItemShowing(d, "[A:B]"), second = ItemShowing(d, "[C:D]");
    DesignItem a = *d.item(first), b = *d.item(second);
    a.x = 1.5;
    b.x = 2.5;
    d.setItem(first, a);
    // Rewriting the first item lengthens the line ("1,0,1" becomes "1.500,0.000,1.000"), so the
    // second item's span must be found after that shift.
    d.setItem(second, b);
    EXPECT_EQ(d.save(), "[FORMDETAIL]\n  [A:B,1.500,0.000,1.000,LEFT,Font 1],[C:D,2.500,0.000,1.000,LEFT,Font 1] tail ;  \n[END]\n");
    d.setItem(first, std::nullopt);
    b.x = 3;
    d.setItem(second, b);
    // The comma after a deleted item goes too; text outside the brackets and blanks stay.
    EXPECT_EQ(d.save(), "[FORMDETAIL]\n  [C:D,3.000,0.000,1.000,LEFT,Font 1] tail ;  \n[END]\n");
}

TEST(TemplateDesignTest, UndoingEveryEditSavesTheTemplateUnchanged) {
    const QString stock = StockTemplates().value("STATEMENT.txt");
    TemplateDesign d(stock);
    const int id = ItemShowing(d, "[PRACTICE:NAME]");
    const DesignItem before = *d.item(id);
    DesignItem moved = before;
    moved.x = 3;
    d.setItem(id, moved);
    // The added copy is deleted and the item restored below, so no change remains and save must
    // return the stock text exactly.
    const int added = d.addItem(moved);
    d.setItem(id, before);
    d.setItem(added, std::nullopt);
    EXPECT_EQ(d.save(), stock);
}

TEST(TemplateDesignTest, NewItemsGoOnTheirOwnLineBeforeTheSectionsEnd) {
    const QString text = "[FORMHEADING]\n[\"Title\",0,0,2,LEFT,Font 1];\n[END]\n[FORMDETAIL]\n"
                         "[IF PATIENT:CITY=BOSTON]\n[PATIENT:CITY,0,0,1,LEFT,Font 1];\n[END]\n"
                         "[PATIENT:LASTNAME,1,0,2,LEFT,Font 1];\n[END FORM DETAIL]\n";
    TemplateDesign d(text);
    EXPECT_EQ(d.kind(), DesignKind::Form);
    // The condition's own "[END" does not end the section: the item after it is still read.
    const DesignItem* lastName = d.item(ItemShowing(d, "[PATIENT:LASTNAME]"));
    ASSERT_NE(lastName, nullptr);
    EXPECT_EQ(lastName->section, SectionNamed(d, "Form Detail"));
    // The box goes on a new line after Form Detail's last item line, just before "[END FORM
    // DETAIL]"; the label goes before the heading's "[END]".
    DesignItem box;
    box.kind = DesignItem::Box;
    box.section = SectionNamed(d, "Form Detail");
    box.x = 0.5;
    box.y = 1;
    box.width = 2;
    box.height = 0.25;
    d.addItem(box);
    DesignItem label;
    label.section = SectionNamed(d, "Form Heading");
    label.literal = true;
    label.text = "Patients";
    label.x = 1;
    label.width = 1;
    // With defaultTop set, the label is written with a y of 0.000.
    label.defaultTop = true;
    label.font = 1;
    d.addItem(label);
    // New items are written without a ";". A box with no pen or colours set gets pen 1 and Black,
    // Black.
    const QString saved = d.save();
    EXPECT_EQ(saved, "[FORMHEADING]\n[\"Title\",0,0,2,LEFT,Font 1];\n[\"Patients\",1.000,0.000,1.000,LEFT,Font 1]\n"
                     "[END]\n[FORMDETAIL]\n[IF PATIENT:CITY=BOSTON]\n[PATIENT:CITY,0,0,1,LEFT,Font 1];\n[END]\n"
                     "[PATIENT:LASTNAME,1,0,2,LEFT,Font 1];\n[{Box,0.500,1.000,2.000,0.250,1,Black,Black}]\n"
                     "[END FORM DETAIL]\n");
    // Lines moved down by the first insertion are still found by the later edits.
    TemplateDesign again(saved);
    const int name = ItemShowing(again, "[PATIENT:LASTNAME]");
    DesignItem moved = *again.item(name);
    moved.x = 2;
    again.setItem(name, moved);
    again.addItem(label);
    // The second label lands right after the first, still before the heading's end line.
    EXPECT_TRUE(again.save().contains("[\"Patients\",1.000,0.000,1.000,LEFT,Font 1]\n[\"Patients\""));
    // The moved item's rewrite sits directly above the box that the previous save inserted.
    EXPECT_TRUE(again.text().contains("[PATIENT:LASTNAME,2.000,0.000,2.000,LEFT,Font 1];\n[{Box"));
}

TEST(TemplateDesignTest, AMissingSectionIsWrittenOnlyWhenAnItemGoesThere) {
    const QString stock = StockTemplates().value("STATEMENT.txt");
    ASSERT_FALSE(stock.contains("[CLIENTSUMMARY"));
    TemplateDesign d(stock);
    DesignItem label;
    label.section = SectionNamed(d, "Client Summary");
    label.literal = true;
    label.text = "Summary";
    label.width = 2;
    label.defaultTop = true;
    label.font = 1;
    d.addItem(label);
    // The missing section is appended at the end, with its header and end line spelled with a
    // blank, "CLIENT SUMMARY", while the check above looks for "CLIENTSUMMARY".
    EXPECT_EQ(d.save(), stock + "[CLIENT SUMMARY]\n[\"Summary\",0.000,0.000,2.000,LEFT,Font 1]\n[END CLIENT SUMMARY]\n");

    // An empty template gains the section and nothing else.
    TemplateDesign empty(QString{});
    // An empty text is read as a statement.
    EXPECT_EQ(empty.kind(), DesignKind::Statement);
    label.section = SectionNamed(empty, "Messages");
    empty.addItem(label);
    // With no line breaks to copy, "\r\n" is used, and no break follows the last line.
    EXPECT_EQ(empty.save(), "[MESSAGES]\r\n[\"Summary\",0.000,0.000,2.000,LEFT,Font 1]\r\n[END MESSAGES]");
}

TEST(TemplateDesignTest, ANewFontBecomesTheNextFontLine) {
    ReportFont times;
    times.Name = "Times New Roman";
    times.Size = 12;
    // Bold and italic together are written as "Bold Italic".
    times.Style = kFontBold | kFontItalic;
    times.Color = 0x800000;  // navy
    struct Case {
        QString text, expected;
        int number;
    } cases[] = {
        {"[FONTS]\nFont 1 = Arial, 10, Normal, Black\nFont 7 = Arial, 9, Bold, Black\n[ENDFONT]\n[MESSAGES]\n[END]\n",
         "[FONTS]\nFont 1 = Arial, 10, Normal, Black\nFont 7 = Arial, 9, Bold, Black\n"
         "Font 8 = Times New Roman, 12, Bold Italic, Navy\n[ENDFONT]\n[MESSAGES]\n[END]\n",
         8},
        // Readers stop at an empty line, so the font goes before it.
        {"[FONTS]\nFont 2 = Arial, 10, Normal, Black\n\n[END]\n",
         "[FONTS]\nFont 2 = Arial, 10, Normal, Black\nFont 3 = Times New Roman, 12, Bold Italic, Navy\n\n[END]\n", 3},
        {"[MESSAGES]\n[END]\n",
         "[FONTS]\nFont 1 = Times New Roman, 12, Bold Italic, Navy\n[ENDFONT]\n[MESSAGES]\n[END]\n", 1},
    };
    // The new font takes the number after the highest one present (7 gives 8, 2 gives 3), or 1
    // when there is no fonts block, which is then created with "[ENDFONT]" before the first
    // section.
    for (const Case& c : cases) {
        TemplateDesign d(c.text);
        EXPECT_EQ(d.fontNumber(times), c.number) << c.text.toStdString();
        EXPECT_EQ(d.fontNumber(times), c.number) << "a font is added once";
        EXPECT_EQ(d.save(), c.expected);
        EXPECT_EQ(d.save(), c.expected) << "and written once";
    }
    // A font like one of the template's takes its number.
    TemplateDesign d(cases[0].text);
    ReportFont arial;
    arial.Name = "ARIAL";
    arial.Size = 9;
    arial.Style = kFontBold;
    // The name differs only in case, and size and style match, so the template's Font 7 is reused
    // and the text stays unchanged.
    EXPECT_EQ(d.fontNumber(arial), 7);
    EXPECT_EQ(d.save(), cases[0].text);
}

TEST(TemplateDesignTest, LiteralTextWithAQuoteOrClosingBracketIsRefused) {
    const struct {
        const char* text;
        bool refused;
    } cases[] = {{"Thank you", false}, {"[open", false}, {"a, b; c", false}, {"say \"hi\"", true},
                 {"end]", true}, {"\"", true}};
    // Text with a double quote or "]" gets a non-empty problem message; "[", commas and semicolons
    // pass.
    for (const auto& c : cases)
        EXPECT_EQ(!LiteralTextProblem(c.text).isEmpty(), c.refused) << c.text;
}

TEST(TemplateDesignTest, ClaimTemplatesShowTheBillingDentistAndThePrintedForm) {
    const QString text = "[INSURANCEFORM]\n[\"DENTAL CLAIM\",1,0.5,3,LEFT,Font 1][PATIENT:LASTNAME,4,0.5,2,LEFT,Font 1];\n"
                         "[END]\n[BILLINGDENTIST]\n[EMPLOYEE:LASTNAME,1,2,2,LEFT,Font 1];\n[END]\n"
                         "[PATIENTINFORMATION]\n[\"Patient\",1,1,1,LEFT,Font 1];\n[END]\n[SERVICEDETAIL]\n[END]\n";
    TemplateDesign d(text);
    EXPECT_EQ(d.kind(), DesignKind::Claim);
    // The section list is fixed in this order for claims and does not follow the text, where
    // Billing Dentist comes second. It includes Claim Total, which the text lacks.
    EXPECT_EQ(d.sectionNames(), QStringList({"Insurance Form", "Patient Information", "Billing Dentist",
                                             "Service Detail", "Claim Total"}));
    const DesignItem* dentist = d.item(ItemShowing(d, "[EMPLOYEE:LASTNAME]"));
    ASSERT_NE(dentist, nullptr);
    EXPECT_EQ(dentist->section, SectionNamed(d, "Billing Dentist"));
    // The printed form shows plain text; outside it every item is a field, quotes and all.
    const int title = ItemShowing(d, "DENTAL CLAIM");
    const int field = ItemShowing(d, "PATIENT:LASTNAME");
    EXPECT_TRUE(d.isPlain(title) && d.isPlain(field));
    EXPECT_FALSE(d.isPlain(ItemShowing(d, "[\"Patient\"]")));
    // Moving a field of the printed form keeps it a field.
    DesignItem moved = *d.item(field);
    moved.x = 5;
    d.setItem(field, moved);
    // Only x changes, written as 5.000; the other numbers gain three decimals, and the ";" stays.
    EXPECT_TRUE(d.save().contains("[PATIENT:LASTNAME,5.000,0.500,2.000,LEFT,Font 1];"));
}

TEST(TemplateDesignTest, MarginsAndTheLabelSheetSetThePage) {
    TemplateDesign d("[MARGIN]\nTOP = 0.25\nLEFT=(0.1)\n[END]\n[LABELSHEET]\nWIDTH=4\nHEIGHT=2.5\n[END]\n"
                     "[FORMDETAIL]\n[PATIENT:LASTNAME,0,0.3,2,LEFT,Font 1];\n[END]\n");
    EXPECT_DOUBLE_EQ(d.topMargin(), 0.25);
    // "LEFT=(0.1)" reads as -0.1; the blanks around "=" may be left out.
    EXPECT_DOUBLE_EQ(d.leftMargin(), -0.1);
    EXPECT_DOUBLE_EQ(d.pageWidth(), 4);
    // The page is at least as tall as the label sheet's height.
    EXPECT_GE(d.pageHeight(), 2.5);
    const DesignItem* item = d.item(ItemShowing(d, "[PATIENT:LASTNAME]"));
    // The written y of 0.3 makes the item placed rather than at the default top, and top() returns
    // that y.
    EXPECT_FALSE(item->defaultTop);
    EXPECT_DOUBLE_EQ(item->top(), 0.3);
}

}  // namespace
}  // namespace tolvenix
