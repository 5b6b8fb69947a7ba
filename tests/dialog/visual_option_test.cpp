/*
 * Drives VisualOption through a scripted fake window and checks the order in which the form shows
 * pickers, closes, styles the link and opens addresses. The FakeWindow answers each picker from
 * its own queue and appends every call to a single log. Each test then compares that log and the
 * form's Chosen() value with what it expects. A form built with an already chosen archive should
 * ask only for the folder. A cancelled picker should leave no choice and no close, and the form
 * should stay usable for the next click.
 */
#include "dialog/visual_option.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace kestrin::dialog {

// Failures name the choice rather than dumping its bytes.
void PrintTo(const Choice& choice, std::ostream* out) {
    *out << "{" << choice.option << ", " << choice.archivePath << ", " << choice.outputFolder << "}";
}

namespace {

using Answer = std::optional<std::string>;

// These are the exact texts ShowArchivePicker and ShowFolderPicker log, so the filter caption,
// pattern and title the form passes are checked along with the order.
constexpr const char* ArchivePicker = "archive picker: FORGE Files (*.forge)|*.forge, Select the FORGE file";
constexpr const char* FolderPicker = "folder picker: Select the folder";

// Answers the pickers from a script and writes every call into one log, so that the order of
// pickers and closing shows.
class FakeWindow : public OptionWindow {
public:
    // Pickers, closing, link styles and opened addresses all append here, so their relative order
    // can be compared.
    std::vector<std::string> log;
    // Each picker takes answers from the front of its queue; nullopt stands for a cancelled
    // picker.
    std::deque<Answer> archiveAnswers;
    std::deque<Answer> folderAnswers;
    // Returned by LinkCaption as the label text the form reads on a link click.
    std::string caption;

    Answer ShowArchivePicker(const FileFilter& filter, const std::string& title) override {
        log.push_back("archive picker: " + filter.Caption() + "|" + filter.pattern + ", " + title);
        return Next(archiveAnswers);
    }
    Answer ShowFolderPicker(const std::string& title) override {
        log.push_back("folder picker: " + title);
        return Next(folderAnswers);
    }
    void Close() override { log.push_back("close"); }
    std::string LinkCaption() const override { return caption; }
    // Logs every style call, including repeats, so a form that restyles on each hover shows it.
    void SetLinkStyle(LinkStyle style) override {
        log.push_back(style == LinkStyle::Bold ? "style: bold" : "style: bold italic underline");
    }
    void OpenAddress(const std::string& address) override { log.push_back("open: [" + address + "]"); }

private:
    // An empty queue means the form showed a picker the test did not script. That adds a failure
    // and answers nullopt, so the form sees a cancel and carries on.
    static Answer Next(std::deque<Answer>& answers) {
        if (answers.empty()) ADD_FAILURE() << "a picker was shown more often than the test expects";
        if (answers.empty()) return std::nullopt;
        Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

// The form, with an archive chosen before the window showed (dropped on the program) or without.
struct Fixture {
    // window is declared before form and so is constructed first; the form receives a window that
    // already exists.
    explicit Fixture(std::optional<std::string> chosenArchive = std::nullopt)
        : form{window, std::move(chosenArchive)} {}

    FakeWindow window;
    VisualOption form;
};

// The archive given to the form before its window shows.
constexpr const char* Dropped = "/games/dropped.forge";

struct ClickCase {
    const char* name;
    // The handler under test, called through a member pointer so that one table covers export and
    // import.
    void (VisualOption::*click)();
    std::optional<std::string> chosenArchive;
    // Answer(std::nullopt) sets this field to a cancelled picker, while plain std::nullopt leaves
    // it unset; an unset picker keeps an empty queue, so showing it fails the test.
    std::optional<Answer> archive;  // not set: the archive picker is never shown
    std::optional<Answer> folder;   // not set: the folder picker is never reached
    std::vector<std::string> expectedLog;
    // nullopt means the click must record no choice.
    std::optional<Choice> expectedChoice;
    friend void PrintTo(const ClickCase& c, std::ostream* out) { *out << c.name; }
};

class ButtonClick : public testing::TestWithParam<ClickCase> {};

TEST_P(ButtonClick, RecordsTheChoiceAndClosesOnlyWhenEveryPickerConfirms) {
    const ClickCase& c = GetParam();
    Fixture f(c.chosenArchive);
    // A single scripted answer per picker, so a second showing of the same picker is caught by
    // Next.
    if (c.archive) f.window.archiveAnswers = {*c.archive};
    if (c.folder) f.window.folderAnswers = {*c.folder};

    (f.form.*c.click)();

    EXPECT_EQ(f.window.log, c.expectedLog);
    // Chosen() is compared as a whole Choice: the option flag, the archive path and the output
    // folder.
    EXPECT_EQ(f.form.Chosen(), c.expectedChoice);
}

// Each case is named after its first field, which gtest then shows in the test's name.
INSTANTIATE_TEST_SUITE_P(Cases, ButtonClick,
                         testing::Values(ClickCase{"ExportCompleted",
                                                   &VisualOption::OnExport,
                                                   std::nullopt,
                                                   Answer("/games/a.forge"),
                                                   Answer("/out"),
                                                   {ArchivePicker, FolderPicker, "close"},
                                                   Choice{"-e", "/games/a.forge", "/out"}},
                                         ClickCase{"ImportCompleted",
                                                   &VisualOption::OnImport,
                                                   std::nullopt,
                                                   Answer("/games/b.forge"),
                                                   Answer("/in/"),
                                                   {ArchivePicker, FolderPicker, "close"},
                                                   Choice{"-i", "/games/b.forge", "/in/"}},
                                         ClickCase{"ExportArchiveCancelled",
                                                   &VisualOption::OnExport,
                                                   std::nullopt,
                                                   Answer(std::nullopt),
                                                   std::nullopt,
                                                   {ArchivePicker},
                                                   std::nullopt},
                                         ClickCase{"ImportArchiveCancelled",
                                                   &VisualOption::OnImport,
                                                   std::nullopt,
                                                   Answer(std::nullopt),
                                                   std::nullopt,
                                                   {ArchivePicker},
                                                   std::nullopt},
                                         ClickCase{"ExportFolderCancelled",
                                                   &VisualOption::OnExport,
                                                   std::nullopt,
                                                   Answer("/games/a.forge"),
                                                   Answer(std::nullopt),
                                                   {ArchivePicker, FolderPicker},
                                                   std::nullopt},
                                         ClickCase{"ImportFolderCancelled",
                                                   &VisualOption::OnImport,
                                                   std::nullopt,
                                                   Answer("/games/b.forge"),
                                                   Answer(std::nullopt),
                                                   {ArchivePicker, FolderPicker},
                                                   std::nullopt},
                                         // A dropped archive: only the folder is asked for.
                                         ClickCase{"ExportOfADroppedArchive",
                                                   &VisualOption::OnExport,
                                                   Dropped,
                                                   std::nullopt,
                                                   Answer("/out"),
                                                   {FolderPicker, "close"},
                                                   Choice{"-e", Dropped, "/out"}},
                                         ClickCase{"ImportOfADroppedArchive",
                                                   &VisualOption::OnImport,
                                                   Dropped,
                                                   std::nullopt,
                                                   Answer("/in"),
                                                   {FolderPicker, "close"},
                                                   Choice{"-i", Dropped, "/in"}},
                                         ClickCase{"DroppedArchiveFolderCancelled",
                                                   &VisualOption::OnExport,
                                                   Dropped,
                                                   std::nullopt,
                                                   Answer(std::nullopt),
                                                   {FolderPicker},
                                                   std::nullopt}),
                         [](const testing::TestParamInfo<ClickCase>& param) { return param.param.name; });

TEST(ButtonClicks, CancelledClicksLeaveTheFormReadyAndEveryArchivePickerLooksTheSame) {
    Fixture f;
    // The first archive answer cancels the export, the first folder answer cancels the first
    // import's folder picker, and the remaining answers complete the second import.
    f.window.archiveAnswers = {std::nullopt, "/games/a.forge", "/games/b.forge"};
    f.window.folderAnswers = {std::nullopt, "/out"};

    f.form.OnExport();
    f.form.OnImport();
    // Checked after both cancelled clicks, before the click that completes.
    EXPECT_EQ(f.form.Chosen(), std::nullopt) << "a cancelled picker recorded a choice";
    f.form.OnImport();

    const std::vector<std::string> expected = {
        ArchivePicker,                         // Export, cancelled
        ArchivePicker, FolderPicker,           // Import, folder cancelled
        ArchivePicker, FolderPicker, "close",  // Import, completed
    };
    // Every click, whether it is export or import, shows the same archive picker text, and the
    // window closes only after the completed click.
    EXPECT_EQ(f.window.log, expected);
    // The choice carries the archive from the last completed click: the first archive answer
    // "/games/a.forge" belonged to the import whose folder picker was cancelled.
    EXPECT_EQ(f.form.Chosen(), (Choice{"-i", "/games/b.forge", "/out"}));
}

TEST(ButtonClicks, ADroppedArchiveStaysChosenAfterACancelledFolderPicker) {
    Fixture f(Dropped);
    // A cancelled folder picker first, then a folder for the second click.
    f.window.folderAnswers = {std::nullopt, "/in"};

    f.form.OnExport();
    EXPECT_EQ(f.form.Chosen(), std::nullopt) << "a cancelled picker recorded a choice";
    f.form.OnImport();

    // The archive picker never shows, because the dropped archive is still chosen after the
    // cancel.
    const std::vector<std::string> expected = {FolderPicker, FolderPicker, "close"};
    EXPECT_EQ(f.window.log, expected);
    EXPECT_EQ(f.form.Chosen(), (Choice{"-i", Dropped, "/in"}));
}

TEST(LinkLabel, IsUnderlinedWhileTheMouseIsOverIt) {
    Fixture f;
    f.form.OnLinkHover();
    // The second hover is logged again, so the style is set on every hover, not only when it
    // changes.
    f.form.OnLinkHover();
    f.form.OnLinkLeave();
    const std::vector<std::string> expected = {"style: bold italic underline", "style: bold italic underline",
                                               "style: bold"};
    EXPECT_EQ(f.window.log, expected);
}

struct LinkCase {
    const char* caption;
    const char* opened;
    friend void PrintTo(const LinkCase& c, std::ostream* out) { *out << testing::PrintToString(c.caption); }
};

class LinkClick : public testing::TestWithParam<LinkCase> {};

// The address is the caption trimmed at both ends only.
TEST_P(LinkClick, OpensTheCaptionWithoutBlanksOrControlCharactersAtItsEnds) {
    Fixture f;
    f.window.caption = GetParam().caption;
    f.form.OnLinkClick();
    EXPECT_EQ(f.window.log, std::vector<std::string>{std::string("open: [") + GetParam().opened + "]"});
}

INSTANTIATE_TEST_SUITE_P(Cases, LinkClick,
                         testing::Values(LinkCase{" https://kestrin.example ", "https://kestrin.example"},
                                         LinkCase{"\t\r\n https://a.example/x y \x01\x7f", "https://a.example/x y"},
                                         LinkCase{"https://a.example", "https://a.example"}, LinkCase{" \t ", ""}));

}  // namespace
}  // namespace kestrin::dialog
