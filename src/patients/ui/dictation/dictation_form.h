#pragma once

#include "core/ui/kit/result_dialog.h"
#include <QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTimer;
class QToolButton;

namespace tolvenix {
class SpeechEngine;
}

namespace tolvenix::ui {

inline const QString kDictationCaption = QStringLiteral("Tolvenix Dictation");
inline const QString kDictationPrompt =
    QStringLiteral("Click here to begin and end dictation ===>");

// Window 92: the speech engine writes what it recognises into the memo; OK hands the memo's
// text to the caller (result 13). Made once, then reused with an empty memo each time.
class TDictationForm : public ResultDialog {
    Q_OBJECT

public:
    static constexpr int FormNumber = 92;
    static constexpr int ResultOk = 13;

    // Attaches the engine to the memo and initialises it; nullptr with the reason when the
    // engine is not available.
    static TDictationForm* create(SpeechEngine& engine, QWidget* parent, QString* error);
    ~TDictationForm() override;

    int result() const { return m_result; }
    QString dictatedText() const;
    QStatusBar* statusBar() const { return m_statusBar; }
    QPlainTextEdit* memo() const { return Memo1; }
    QToolButton* micButton() const { return DgnMicBtn1; }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int r) override;

private:
    explicit TDictationForm(SpeechEngine& engine, QWidget* parent);
    void addWords(const QString& words);
    void micToggled(bool on);
    void updateEngine();

    SpeechEngine& m_engine;
    int m_result = 0;
    QPlainTextEdit* Memo1;
    QLabel* m_prompt;
    QToolButton* DgnMicBtn1;
    QPushButton* m_okButton;
    QPushButton* m_cancelButton;
    QPushButton* m_updateButton;
    QStatusBar* m_statusBar;
    QTimer* m_listenWatch;
};

}  // namespace tolvenix::ui
