/*
 * Builds a dialog around the speech engine, with a microphone toggle, a memo, OK, Cancel and
 * Update Engine. create builds the form first, so its constructor attaches the word callback, and
 * then initialises the engine. Recognised words reach addWords through that callback. The
 * microphone button turns the engine on and off through micToggled, and a 250 ms timer unchecks
 * the button once the engine has stopped by itself. showEvent resets the memo and result on every
 * showing. done unchecks the button, which turns the engine off. The destructor detaches the
 * engine.
 */
#include "patients/ui/dictation/dictation_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/shell/messages.h"
#include "core/ui/kit/row_button.h"
#include "patients/ui/dictation/update_speech_form.h"
#include "platform/dictation/speech_engine.h"

namespace tolvenix::ui {

// On failure, error receives the engine's reason and the half-built form is deleted.
TDictationForm* TDictationForm::create(SpeechEngine& engine, QWidget* parent, QString* error) {
    auto* form = new TDictationForm(engine, parent);
    if (!engine.initialise(error)) {
        // The destructor turns the engine off and detaches the callback attached in the
        // constructor.
        delete form;
        return nullptr;
    }
    return form;
}

TDictationForm::TDictationForm(SpeechEngine& engine, QWidget* parent)
    : ResultDialog(parent), m_engine(engine) {
    setWindowTitle(kDictationCaption);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setAccessibleName(QStringLiteral("Dictated text"));
    m_prompt = new QLabel(kDictationPrompt, this);
    DgnMicBtn1 = new QToolButton(this);
    DgnMicBtn1->setObjectName(QStringLiteral("DgnMicBtn1"));
    DgnMicBtn1->setCheckable(true);
    DgnMicBtn1->setIcon(QIcon::fromTheme(QStringLiteral("audio-input-microphone")));
    DgnMicBtn1->setText(QStringLiteral("Microphone"));
    DgnMicBtn1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    DgnMicBtn1->setAccessibleName(QStringLiteral("Microphone"));
    m_prompt->setBuddy(DgnMicBtn1);
    m_okButton = NewRowButton(RowButton::Ok, this);
    m_cancelButton = NewRowButton(RowButton::Cancel, this);
    m_updateButton = new QPushButton(QStringLiteral("&Update Engine"), this);
    m_statusBar = new QStatusBar(this);
    m_statusBar->setSizeGripEnabled(false);

    auto* micRow = new QHBoxLayout;
    micRow->addWidget(m_prompt, 1, Qt::AlignRight);
    micRow->addWidget(DgnMicBtn1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_updateButton);
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(micRow);
    layout->addWidget(Memo1, 1);
    layout->addLayout(buttons);
    layout->addWidget(m_statusBar);
    setMinimumSize(480, 320);
    setSizeGripEnabled(false);
    // Tab order runs from the memo to the microphone, OK, Cancel and last Update Engine, unlike
    // the layout, where Update Engine comes first.
    setTabOrder(Memo1, DgnMicBtn1);
    setTabOrder(DgnMicBtn1, m_okButton);
    setTabOrder(m_okButton, m_cancelButton);
    setTabOrder(m_cancelButton, m_updateButton);

    // The engine stops by itself when its audio ends; the button follows it.
    m_listenWatch = new QTimer(this);
    m_listenWatch->setInterval(250);
    connect(m_listenWatch, &QTimer::timeout, this, [this] {
        // Unchecking emits toggled(false), so micToggled then turns the engine off and stops this
        // timer.
        if (DgnMicBtn1->isChecked() && !m_engine.isEnabled()) DgnMicBtn1->setChecked(false);
    });

    m_engine.attach([this](const QString& words) { addWords(words); });
    connect(DgnMicBtn1, &QToolButton::toggled, this, &TDictationForm::micToggled);
    connect(m_okButton, &QPushButton::clicked, this, [this] {
        // m_result is set before accept so that result() reads ResultOk after exec; Cancel leaves
        // the 0 set in showEvent.
        m_result = ResultOk;
        accept();
    });
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_updateButton, &QPushButton::clicked, this, &TDictationForm::updateEngine);
}

TDictationForm::~TDictationForm() {
    // The engine outlives its windows: it must not write into a memo that is gone.
    m_engine.setEnabled(false, nullptr);
    m_engine.attach({});
}

QString TDictationForm::dictatedText() const {
    return Memo1->toPlainText();
}

void TDictationForm::showEvent(QShowEvent* event) {
    Memo1->clear();
    Memo1->setFocus();
    // Reset so that an earlier OK does not carry over into this showing.
    m_result = 0;
    // Turned back on here because done() turns it off.
    DgnMicBtn1->setEnabled(true);
    Memo1->setReadOnly(false);
    ResultDialog::showEvent(event);
}

void TDictationForm::done(int r) {
    // Unchecking runs micToggled(false) before the dialog closes, so the engine never keeps
    // listening behind a closed window.
    DgnMicBtn1->setChecked(false);
    DgnMicBtn1->setEnabled(false);
    QDialog::done(r);
}

void TDictationForm::addWords(const QString& words) {
    QString text = Memo1->toPlainText();
    // Example: a memo holding "hello" receiving "world" becomes "hello world". A memo holding
    // "hello " gains no second space. An empty memo takes the words as they come.
    if (!text.isEmpty() && !text.back().isSpace()) text += QLatin1Char(' ');
    Memo1->setPlainText(text + words);
    // The cursor goes to the end so that anything typed next follows the dictated words.
    Memo1->moveCursor(QTextCursor::End);
}

void TDictationForm::micToggled(bool on) {
    QString error;
    if (on && !m_engine.setEnabled(true, &error)) {
        // The blocker keeps this unchecking from re-entering micToggled with on false.
        const QSignalBlocker quiet(DgnMicBtn1);
        DgnMicBtn1->setChecked(false);
        // In a box, whole: the status line would cut a reason of a sentence or two off, and
        // keeps the caller's text.
        Messages::error(error);
        return;
    }
    if (!on) m_engine.setEnabled(false, nullptr);
    // The watch timer runs only while the microphone is on.
    on ? m_listenWatch->start() : m_listenWatch->stop();
}

void TDictationForm::updateEngine() {
    auto* progress = new TUpdateSpeechForm(this);
    // The note is shown only when the engine has something to save; otherwise it is made and
    // deleted without being seen.
    if (m_engine.hasSomethingToSave()) {
        progress->show();
        // The note is painted now because updateSpeaker blocks and no events are processed until
        // it returns.
        progress->repaint();
        m_engine.updateSpeaker();
        progress->close();
    }
    delete progress;
}

}  // namespace tolvenix::ui
