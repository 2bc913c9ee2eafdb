#pragma once

#include <QCoroTask>
#include <QWidget>

class QLabel;

namespace veyra {

class AppContainer;
class Button;
class Spinner;

// What a check-in answer means for the row: whether it now counts as checked in, the text to
// show and whether that text is an error.
struct CheckInResult {
    bool checkedIn = false;
    QString message;
    bool isError = false;
};
// The panel's answer on success (its message, or "签到成功" when empty).
CheckInResult checkInSucceeded(const QString& message);
// A failure's text, without a leading "Exception: ". The panel words "already checked in today"
// with "签到", which counts as checked in.
CheckInResult checkInFailed(const QString& failureText);

// "每日签到" at the bottom of the plan card: a "签到" button, a small spinner while the panel
// answers, then "已签到". The once-a-day rule is the panel's; a new row always offers the button.
class CheckInRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kNoticeMs = 4000;

    explicit CheckInRow(AppContainer& container, QWidget* parent = nullptr);

    bool isBusy() const { return m_busy; }
    bool isCheckedIn() const { return m_checkedIn; }
    Button* checkInButton() const { return m_button; }

protected:
    void changeEvent(QEvent* event) override;

private:
    QCoro::Task<> doCheckIn();
    void refreshState();
    void refreshColors();

    AppContainer& m_container;
    QLabel* m_icon;
    QLabel* m_title;
    Button* m_button;
    Spinner* m_spinner;
    QWidget* m_done;
    QLabel* m_doneIcon;
    QLabel* m_doneText;
    bool m_busy = false;
    bool m_checkedIn = false;
};

}  // namespace veyra
