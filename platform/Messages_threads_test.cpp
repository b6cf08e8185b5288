/*
 * Checks how ShowMessage behaves off the GUI thread. A question asked from a worker thread never
 * reaches the recorded handler. It gets the negative answer at once (Cancel where the style offers
 * it, else No), and its caption and text go to standard error, which CapturedStandardError
 * redirects into a temporary file for as long as it lives. The same call on the test's own thread
 * goes to the handler. Notices from several workers at once must all reach the handler, and each
 * must return wxOK.
 */
#include "platform/Messages.h"
#include "platform/testing/MessageRecorder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// What the process writes to standard error while this lives.
class CapturedStandardError {
public:
    CapturedStandardError() : file(std::tmpfile())
    {
        std::fflush(stderr);
        // The original descriptor 2 is kept so the destructor can put it back, and the flush just
        // before keeps earlier buffered output out of the capture.
        saved = dup(2);
        dup2(fileno(file), 2);
    }
    ~CapturedStandardError()
    {
        std::fflush(stderr);
        dup2(saved, 2);
        close(saved);
        std::fclose(file);
    }
    std::string Text()
    {
        // Buffered stderr text must reach the file before the file is read back from its start, so
        // each call returns everything captured so far.
        std::fflush(stderr);
        std::string text;
        std::rewind(file);
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, file)) > 0)
            text.append(buf, n);
        return text;
    }

private:
    FILE* file;
    int saved;
};

} // namespace

TEST(CrossThreadMessages, QuestionsFromAWorkerAreAnsweredNoWithoutAsking)
{
    struct Case {
        long style;
        int answer;
    } cases[] = {
        {wxYES_NO, wxNO},
        {wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, wxNO},
        {wxYES_NO | wxCANCEL, wxCANCEL},
        {wxOK | wxCANCEL, wxCANCEL},
    };
    for (const Case& c : cases) {
        MessageRecorder recorder;
        recorder.Answer(wxYES); // what a user would have said: must not be used
        CapturedStandardError standardError;
        int answer = 0;
        // The answer is read only after join, so the worker's write is visible without other
        // synchronisation.
        std::thread worker([&] { answer = ShowMessage("Overwrite the picture?", "Message", c.style); });
        worker.join();
        EXPECT_EQ(answer, c.answer) << c.style;
        EXPECT_EQ(recorder.Count(), 0u) << "the handler (the GUI) is not called";
        EXPECT_NE(standardError.Text().find("Message: Overwrite the picture?"), std::string::npos);

        // The same question on the GUI thread is put to the handler.
        EXPECT_EQ(ShowMessage("Overwrite the picture?", "Message", c.style), wxYES);
        EXPECT_EQ(recorder.Count(), 1u);
    }
}

TEST(CrossThreadMessages, NoticesFromSeveralWorkersAllReachTheHandler)
{
    MessageRecorder recorder;
    constexpr int kThreads = 4, kEach = 50;
    std::vector<std::thread> workers;
    std::vector<int> answers(kThreads * kEach, 0);
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([&answers, t] {
            for (int i = 0; i < kEach; ++i)
                answers[t * kEach + i] = ShowMessage(wxString::Format("notice %d.%d", t, i));
        });
    for (std::thread& w : workers)
        w.join();
    EXPECT_EQ(recorder.Count(), size_t(kThreads * kEach));
    for (int a : answers)
        EXPECT_EQ(a, wxOK);
    EXPECT_EQ(recorder.Messages().back().caption, "Message");
}
