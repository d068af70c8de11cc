#pragma once

#include <QDialog>

class QLabel;

namespace tolvenix::ui {

// The version box (window 50), opened by Display Version.
class TAboutForm : public QDialog {
    Q_OBJECT

public:
    explicit TAboutForm(QWidget* parent = nullptr);

    QLabel* LabelClientServer() const { return m_clientServer; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* m_clientServer;
};

}  // namespace tolvenix::ui
