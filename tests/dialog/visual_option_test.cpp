#include "dialog/visual_option.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace kestrin::dialog {

// Failures name the choice rather than dumping its bytes.
void PrintTo(const Choice& choice, std::ostream* out) {
    *out << "{" << choice.option << ", " << choice.archivePath << ", " << choice.outputFolder << "}";
}

namespace {

using Answer = std::optional<std::string>;

constexpr const char* ArchivePicker = "archive picker: FORGE Files (*.forge)|*.forge, Select the FORGE file";
constexpr const char* FolderPicker = "folder picker: Select the folder";

// Answers the pickers from a script and writes every call into one log, so that the order of
// pickers and closing shows.
class FakeWindow : public OptionWindow {
public:
    std::vector<std::string> log;
    std::deque<Answer> archiveAnswers;
    std::deque<Answer> folderAnswers;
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
    void SetLinkStyle(LinkStyle style) override {
        log.push_back(style == LinkStyle::Bold ? "style: bold" : "style: bold italic underline");
    }
    void OpenAddress(const std::string& address) override { log.push_back("open: [" + address + "]"); }

private:
    static Answer Next(std::deque<Answer>& answers) {
        if (answers.empty()) ADD_FAILURE() << "a picker was shown more often than the test expects";
        if (answers.empty()) return std::nullopt;
        Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

struct Fixture {
    FakeWindow window;
    VisualOption form{window};
};

struct ClickCase {
    const char* name;
    void (VisualOption::*click)();
    Answer archive;
    std::optional<Answer> folder;  // not set: the folder picker is never reached
    std::vector<std::string> expectedLog;
    std::optional<Choice> expectedChoice;
    friend void PrintTo(const ClickCase& c, std::ostream* out) { *out << c.name; }
};

class ButtonClick : public testing::TestWithParam<ClickCase> {};

TEST_P(ButtonClick, RecordsTheChoiceAndClosesOnlyWhenBothPickersConfirm) {
    const ClickCase& c = GetParam();
    Fixture f;
    f.window.archiveAnswers = {c.archive};
    if (c.folder) f.window.folderAnswers = {*c.folder};

    (f.form.*c.click)();

    EXPECT_EQ(f.window.log, c.expectedLog);
    EXPECT_EQ(f.form.Chosen(), c.expectedChoice);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonClick,
    testing::Values(
        ClickCase{"ExportCompleted", &VisualOption::OnExport, "/games/a.forge", Answer("/out"),
                  {ArchivePicker, FolderPicker, "close"}, Choice{"-e", "/games/a.forge", "/out"}},
        ClickCase{"ImportCompleted", &VisualOption::OnImport, "/games/b.forge", Answer("/in/"),
                  {ArchivePicker, FolderPicker, "close"}, Choice{"-i", "/games/b.forge", "/in/"}},
        ClickCase{"ExportArchiveCancelled", &VisualOption::OnExport, std::nullopt, std::nullopt, {ArchivePicker},
                  std::nullopt},
        ClickCase{"ImportArchiveCancelled", &VisualOption::OnImport, std::nullopt, std::nullopt, {ArchivePicker},
                  std::nullopt},
        ClickCase{"ExportFolderCancelled", &VisualOption::OnExport, "/games/a.forge", Answer(std::nullopt),
                  {ArchivePicker, FolderPicker}, std::nullopt},
        ClickCase{"ImportFolderCancelled", &VisualOption::OnImport, "/games/b.forge", Answer(std::nullopt),
                  {ArchivePicker, FolderPicker}, std::nullopt}),
    [](const testing::TestParamInfo<ClickCase>& param) { return param.param.name; });

TEST(ButtonClicks, CancelledClicksLeaveTheFormReadyAndEveryArchivePickerLooksTheSame) {
    Fixture f;
    f.window.archiveAnswers = {std::nullopt, "/games/a.forge", "/games/b.forge"};
    f.window.folderAnswers = {std::nullopt, "/out"};

    f.form.OnExport();
    f.form.OnImport();
    EXPECT_EQ(f.form.Chosen(), std::nullopt) << "a cancelled picker recorded a choice";
    f.form.OnImport();

    const std::vector<std::string> expected = {
        ArchivePicker,                         // Export, cancelled
        ArchivePicker, FolderPicker,           // Import, folder cancelled
        ArchivePicker, FolderPicker, "close",  // Import, completed
    };
    EXPECT_EQ(f.window.log, expected);
    EXPECT_EQ(f.form.Chosen(), (Choice{"-i", "/games/b.forge", "/out"}));
}

TEST(LinkLabel, IsUnderlinedWhileTheMouseIsOverIt) {
    Fixture f;
    f.form.OnLinkHover();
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

TEST_P(LinkClick, OpensTheCaptionWithoutBlanksOrControlCharactersAtItsEnds) {
    Fixture f;
    f.window.caption = GetParam().caption;
    f.form.OnLinkClick();
    EXPECT_EQ(f.window.log, std::vector<std::string>{std::string("open: [") + GetParam().opened + "]"});
}

INSTANTIATE_TEST_SUITE_P(Cases, LinkClick,
                         testing::Values(LinkCase{" https://kestrin.example ", "https://kestrin.example"},
                                         LinkCase{"\t\r\n https://a.example/x y \x01\x7f", "https://a.example/x y"},
                                         LinkCase{"https://a.example", "https://a.example"},
                                         LinkCase{" \t ", ""}));

}  // namespace
}  // namespace kestrin::dialog
