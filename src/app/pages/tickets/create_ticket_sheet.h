#pragma once

#include <QCoroTask>

#include "components/bottom_sheet.h"

class QLabel;
class QPlainTextEdit;

namespace veyra {

class AppContainer;
class Button;
class TextField;

// "提交工单": a title of at most 60 characters and a description of at most 500, each with a
// counter, and "提交". A created ticket closes the sheet with kCreated; any other close reports
// kDismissed and the list stays as it is. A refused ticket keeps what was typed.
class CreateTicketSheet : public BottomSheet {
    Q_OBJECT
public:
    static constexpr int kCreated = 1;
    static constexpr qsizetype kTitleLimit = 60;
    static constexpr qsizetype kDescriptionLimit = 500;

    CreateTicketSheet(QWidget* anchor, AppContainer& container);

    TextField* titleField() const { return m_title; }
    QPlainTextEdit* descriptionField() const { return m_description; }
    QLabel* titleCounter() const { return m_titleCounter; }
    QLabel* descriptionCounter() const { return m_descriptionCounter; }
    Button* submitButton() const { return m_submit; }
    bool isSubmitting() const { return m_submitting; }

    // Sends the ticket, as "提交" does.
    QCoro::Task<> submit();

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildForm();
    void setSubmitting(bool submitting);
    void refreshColors();

    AppContainer& m_container;
    TextField* m_title = nullptr;
    QPlainTextEdit* m_description = nullptr;
    QLabel* m_titleCounter = nullptr;
    QLabel* m_descriptionCounter = nullptr;
    Button* m_submit = nullptr;
    QList<QLabel*> m_captions;
    bool m_submitting = false;
};

}  // namespace veyra
