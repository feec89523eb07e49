#pragma once

#include <functional>
#include <optional>
#include <utility>

class QWidget;

namespace core {

// The one test seam of every modal question (a confirmation, a date range, a typed text, a chosen
// file): a test answers in place of the user and nothing is shown. Each prompt owns one seam and
// asks it first; when the seam has no answer, the real dialog opens.
//
//     core::confirmationSeam().setNext(true);   // the next confirmation answers yes, once
//     screen->deleteSelected();
//
// Request is what the prompt was asked (the parent widget for prompts that take nothing else);
// Answer is what the prompt answers, none for a cancelled dialog where it can be cancelled.
template <typename Answer, typename Request = QWidget *> class PromptSeam
{
public:
    using Answerer = std::function<Answer(const Request &)>;

    // The next question only is answered with answer; consumed by it.
    void setNext(Answer answer) { m_next = std::move(answer); }
    // Every question from now on (after a pending next answer) is answered by answerer, which sees
    // what was asked; an empty function shows the dialog again.
    void answerWith(Answerer answerer) { m_answerer = std::move(answerer); }
    // Back to the dialog: drops the next answer and the answerer.
    void reset()
    {
        m_next.reset();
        m_answerer = nullptr;
    }
    bool hasNext() const { return m_next.has_value(); }

    // For the prompt: the test's answer to request, or none to show the dialog.
    std::optional<Answer> take(const Request &request)
    {
        if (m_next) {
            return std::exchange(m_next, std::nullopt);
        }
        if (m_answerer) {
            return m_answerer(request);
        }
        return std::nullopt;
    }

private:
    std::optional<Answer> m_next;
    Answerer m_answerer;
};

} // namespace core
