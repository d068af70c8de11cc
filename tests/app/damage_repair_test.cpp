// Damage met by an edit in the patient window of a running program: the repair the user
// accepts runs once the window's save and its error box are done, and the practice's index is
// sound after it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include "core/cdx_pages.h"
#include "core/data/data_dictionary.h"
#include "core/ui/kit/links/field_link.h"
#include "core/ui/maintenance/rebuild_form.h"
#include "patients/ui/patient/patient_form.h"
#include "patients/ui/record/record_links.h"
#include "whole_program.h"

namespace tolvenix::test {
namespace {

// Error boxes shown as the program shows them, modal with an event loop of their own (answered
// by the test); every message is answered and kept by the test's script.
class ModalErrorBoxes : public MessagePresenter {
public:
    explicit ModalErrorBoxes(ScriptedMessages& script) : m_script(script) {
        Messages::setPresenter(this);
    }
    ~ModalErrorBoxes() override { Messages::setPresenter(&m_script); }
    MessageAnswer present(const Message& message) override {
        const MessageAnswer answer = m_script.present(message);
        if (message.kind == MessageKind::Error) {
            QDialog box;
            box.setModal(true);
            onNextModal<QDialog>([this](QDialog* shown) {
                if (whileShown) whileShown();
                shown->accept();
            });
            box.exec();
        }
        return answer;
    }
    std::function<void()> whileShown;

private:
    ScriptedMessages& m_script;
};

// A sample practice as large as a front desk's, so that a tag has leaves below its root.
class DamageRepair : public PracticeTest {
protected:
    void SetUp() override {
        PracticeTest::SetUp();
        EnsureTestApplication();
        QProcess tool;
        tool.start(QStringLiteral(TOLVENIX_BINARY_DIR "/make-sample-practice"),
                   {m_data.path(), QStringLiteral("DEMO"), QStringLiteral("300"),
                    QStringLiteral("3")});
        ASSERT_TRUE(tool.waitForFinished(120000) && tool.exitCode() == 0)
            << tool.readAllStandardError().toStdString();
        SetDataPrefix(QStringLiteral("DEMO"));
    }

    // The patient window of the running program on record `recno`.
    static ui::TPatientForm* openPatient(RunningProgram& program, uint32_t recno) {
        ui::recordWindowLinks().openPatient(recno);
        return qobject_cast<ui::TPatientForm*>(
            program.main->factory().form(ui::TPatientForm::FormNumber));
    }

    // Types `text` over Address 1 and presses OK, as the front desk does.
    static void changeAddress(ui::TPatientForm* window, const QString& text) {
        QLineEdit* address = nullptr;
        for (auto* edit : window->findChildren<QLineEdit*>())
            if (ui::FieldLink* link = ui::FieldLink::of(edit);
                link && link->fieldName() == QLatin1String("ADDRESS1"))
                address = edit;
        ASSERT_NE(address, nullptr);
        address->setFocus();
        address->selectAll();
        QTest::keyClicks(address, text);
        for (auto* button : window->findChildren<QPushButton*>())
            if (button->isVisible() && button->text().remove('&') == QLatin1String("OK")) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        FAIL() << "no OK button";
    }
};

TEST_F(DamageRepair, ARepairAcceptedDuringAnEditRunsAfterTheSaveAndLeavesASoundIndex) {
    // The patient whose address is the last key of tag ADDRESS lies in its rightmost leaf.
    const QString index = tablePath(TableNo::Patient).chopped(3) + QStringLiteral("cdx");
    uint32_t recno = 0;
    std::string oldAddress;
    {
        auto patients = cursor(tablePath(TableNo::Patient));
        ASSERT_NE(patients, nullptr);
        ASSERT_TRUE(patients->setIndex("ADDRESS").ok());
        ASSERT_TRUE(patients->last().ok());
        recno = patients->recordNumber();
        oldAddress = patients->asString("ADDRESS1");
    }
    const uint32_t leaf = RightmostLeaf(index, "ADDRESS");
    ASSERT_NE(leaf, TagRoot(index, "ADDRESS")) << "the tag has leaves below its root";
    {
        QFile f(index);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(leaf));
        ASSERT_EQ(f.write(QByteArray(512, char(0xA5))), 512);
    }

    RunningProgram program;
    ASSERT_FALSE(program.files.StartupFailed);
    program.main->show();
    ui::TPatientForm* window = openPatient(program, recno);
    ASSERT_NE(window, nullptr);

    m_messages.clear();
    m_messages.answer(MessageAnswer::Ok);  // the repair, at the damage
    m_messages.answer(MessageAnswer::Ok);  // the save's error box
    bool listShown = false;
    ModalErrorBoxes boxes(m_messages);
    bool underTheBox = false;
    boxes.whileShown = [&] { underTheBox = underTheBox || listShown; };
    onNextModal<ui::TRebuildForm>([&listShown](ui::TRebuildForm* list) {
        listShown = true;
        for (auto* button : list->findChildren<QPushButton*>())
            if (button->text() == QLatin1String("&OK")) button->click();
    });
    changeAddress(window, QStringLiteral("1 Damaged Page Road"));
    ASSERT_GE(m_messages.shown().size(), 2);
    EXPECT_EQ(m_messages.shown()[0].text, DataCorruptionMessage(TableNo::Patient));
    EXPECT_FALSE(listShown || underTheBox) << "nothing runs inside the save or its error box";

    // The repair closes the window (the change the damage refused goes) and rebuilds the table.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return listShown && program.files.isOpen(TableNo::Patient); }, 120000));
    EXPECT_EQ(m_messages.shown().size(), 2) << m_messages.lastText().toStdString();
    EXPECT_FALSE(program.main->anyChildFormOpen());
    {
        auto patients = cursor(tablePath(TableNo::Patient));
        ASSERT_NE(patients, nullptr);
        EXPECT_TRUE(patients->table().checkIndex().ok());
        EXPECT_EQ(rows(*patients), 300) << "every row is kept";
        ASSERT_TRUE(patients->goTo(recno).ok());
        EXPECT_EQ(patients->asString("ADDRESS1"), oldAddress);
    }

    // The same edit saves now.
    window = openPatient(program, recno);
    ASSERT_NE(window, nullptr);
    m_messages.clear();
    changeAddress(window, QStringLiteral("1 Mended Page Road"));
    EXPECT_TRUE(m_messages.shown().isEmpty()) << m_messages.lastText().toStdString();
    auto patients = cursor(tablePath(TableNo::Patient));
    ASSERT_NE(patients, nullptr);
    ASSERT_TRUE(patients->goTo(recno).ok());
    EXPECT_EQ(patients->asString("ADDRESS1"), "1 Mended Page Road");
    EXPECT_TRUE(patients->table().checkIndex().ok());
}

}  // namespace
}  // namespace tolvenix::test
