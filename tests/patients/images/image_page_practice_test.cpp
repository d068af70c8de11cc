// The images page with the data module of an opened practice: the category list and hint over
// the shared Lookup cursor, and the spelling check of the notes.

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "core/data/file_form.h"
#include "core/file_form_test_util.h"
#include "core/test_app.h"
#include "core/ui/kit/data_source.h"
#include "core/ui/kit/date_edit.h"
#include "core/ui/lookup/lookup_list.h"
#include "core/ui/spelling/spelling_dialog.h"
#include "core/ui/spelling/spelling_form.h"
#include "patients/ui/images/image_collection_view.h"
#include "platform/spelling/hunspell_engine.h"

namespace tolvenix::patients {
namespace {

class ImagePagePracticeTest : public test::PracticeTest {
protected:
    void SetUp() override {
        PracticeTest::SetUp();
        test::EnsureTestApplication();
        createPractice();
        m_files = open();
        ASSERT_FALSE(m_files->StartupFailed);
        m_images = cursor(tablePath(TableNo::Images));
        ASSERT_TRUE(m_images);
        for (const auto& [category, notes] : {std::pair{"XRAY", "Teh upper molars"}, {"PERIO", "Pockets"}}) {
            ASSERT_TRUE(m_images->append().ok());
            ASSERT_TRUE(m_images->setString("PATIENT", "A").ok());
            ASSERT_TRUE(m_images->setString("CATEGORY", category).ok());
            ASSERT_TRUE(m_images->setNumber("SEQUENCE", m_images->recordNumber() + 1).ok());
            ASSERT_TRUE(m_images->setMemoText("NOTES", notes).ok());
            ASSERT_TRUE(m_images->post().ok());
        }
        m_source = std::make_unique<ui::DataSource>(m_images.get());
        m_view = std::make_unique<ImageCollectionView>(m_source.get());
        m_view->setFiles(m_files.get());
        m_view->showPatient("A");
    }
    void TearDown() override {
        m_view.reset();
        m_source.reset();
        m_images.reset();
        m_files.reset();
        PracticeTest::TearDown();
    }

    std::unique_ptr<TFileForm> m_files;
    std::unique_ptr<db::Cursor> m_images;
    std::unique_ptr<ui::DataSource> m_source;
    std::unique_ptr<ImageCollectionView> m_view;
};

// The list button and F5 show the image categories; OK puts the chosen one into the edit.
TEST_F(ImagePagePracticeTest, CategoryListPutsTheChosenCode) {
    ASSERT_TRUE(m_view->categoryListButton()->isEnabled());
    test::onNextModal<ui::TLookupList>([](ui::TLookupList* list) {
        ASSERT_EQ(list->DBGrid1->model()->rowCount(), 4);  // CAMERA, CHART, PERIO, XRAY
        list->DBGrid1->selectRow(3);
        list->OKClick();
    });
    m_view->categoryListButton()->click();
    EXPECT_EQ(m_view->categoryEdit()->text(), "XRAY");
    EXPECT_EQ(m_view->list()->count(), 1);

    test::onNextModal<ui::TLookupList>([](ui::TLookupList* list) { list->BitBtnCancel->click(); });
    QTest::keyClick(m_view->categoryEdit(), Qt::Key_F5);
    EXPECT_EQ(m_view->categoryEdit()->text(), "XRAY") << "cancelled: unchanged";
}

// Typing shows the matching category (of the image list, not another list's code) and leaving
// the edit takes it.
TEST_F(ImagePagePracticeTest, CategoryHintTakesTheCodeOnLeaving) {
    ASSERT_TRUE(m_files->Lookup->append().ok());
    ASSERT_TRUE(m_files->Lookup->setString("TYPE", "1").ok());
    ASSERT_TRUE(m_files->Lookup->setString("CODE", "PEDS").ok());
    ASSERT_TRUE(m_files->Lookup->post().ok());
    m_view->show();
    m_view->activateWindow();
    m_view->categoryEdit()->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_view.get()));
    QTest::keyClicks(m_view->categoryEdit(), "pe");
    EXPECT_EQ(m_view->categoryEdit()->text(), "PE");
    m_view->dateFromEdit()->setFocus();
    EXPECT_EQ(m_view->categoryEdit()->text(), "PERIO");
    EXPECT_EQ(m_view->list()->count(), 1);
}

// "Spelling" checks the selected picture's notes in place; the change is stored with the row.
TEST_F(ImagePagePracticeTest, SpellingChecksTheSelectedNotes) {
    EXPECT_FALSE(m_view->spellingButton()->isEnabled()) << "no checker given";
    QTemporaryDir program, user;
    ui::TSpellingForm checker(std::make_unique<HunspellEngine>(program.path(), user.path()));
    m_view->setSpellChecker(&checker);
    m_view->list()->setCurrentRow(0);
    ASSERT_TRUE(m_view->spellingButton()->isEnabled());
    test::onNextModal<ui::TSpellingDialog>([](ui::TSpellingDialog* d) {
        d->EditChangeTo->setText("The");
        d->BtnChange->click();
    });
    m_view->spellingButton()->click();
    EXPECT_EQ(m_messages.lastText(), ui::kSpellingCompleteMessage);
    ASSERT_TRUE(m_source->post().ok());
    EXPECT_EQ(*m_images->memoText("NOTES"), "The upper molars");
}

}  // namespace
}  // namespace tolvenix::patients
