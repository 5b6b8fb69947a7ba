#include "dialog/visual_option.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace kestrin::dialog {
namespace {

using Answer = std::optional<std::string>;

constexpr const char* ArchivePicker = "archive picker: FORGE Files (*.forge)|*.forge, Select the FORGE file";
constexpr const char* FolderPicker = "folder picker: Select the folder";

// Answers the pickers from a script and writes every call into one log, which the dispatcher
// below shares, so that the order of hide, dispatch and close shows.
class FakeWindow : public TOptionWindow {
public:
    std::vector<std::string>& Log;
    std::deque<Answer> ArchiveAnswers;
    std::deque<Answer> FolderAnswers;
    std::string Caption;

    explicit FakeWindow(std::vector<std::string>& log) : Log(log) {}

    Answer ShowArchivePicker(const TFileFilter& filter, const std::string& title) override {
        Log.push_back("archive picker: " + filter.Caption() + "|" + filter.Pattern + ", " + title);
        return Next(ArchiveAnswers);
    }
    Answer ShowFolderPicker(const std::string& title) override {
        Log.push_back("folder picker: " + title);
        return Next(FolderAnswers);
    }
    void Hide() override { Log.push_back("hide"); }
    void Close() override { Log.push_back("close"); }
    std::string LinkCaption() const override { return Caption; }
    void SetLinkStyle(TLinkStyle style) override {
        Log.push_back(style == TLinkStyle::Bold ? "style: bold" : "style: bold italic underline");
    }
    void OpenAddress(const std::string& address) override { Log.push_back("open: [" + address + "]"); }

private:
    static Answer Next(std::deque<Answer>& answers) {
        if (answers.empty()) ADD_FAILURE() << "a picker was shown more often than the test expects";
        if (answers.empty()) return std::nullopt;
        Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

// The run values as the entry holds them, with stale values from an earlier click.
struct Fixture {
    std::vector<std::string> log;
    FakeWindow window{log};
    std::string option = "old option";
    std::string forgeFile = "old.forge";
    std::string outputFolder = "old folder";
    bool pauseAtExit = false;
    TVisualOption form{window, {option, forgeFile, outputFolder, pauseAtExit}, [this] {
                           log.push_back("dispatch " + option + " " + forgeFile + " " + outputFolder +
                                         (pauseAtExit ? " pause" : " no pause"));
                       }};
};

struct ClickCase {
    const char* name;
    void (TVisualOption::*click)();
    Answer archive;
    std::optional<Answer> folder;  // not set: the folder picker is never reached
    std::vector<std::string> expectedLog;
    const char* expectedOption;
    const char* expectedForgeFile;
    const char* expectedOutputFolder;
    bool expectedPause;
    friend void PrintTo(const ClickCase& c, std::ostream* out) { *out << c.name; }
};

class ButtonClick : public testing::TestWithParam<ClickCase> {};

TEST_P(ButtonClick, FillsTheRunValuesAndRunsOnlyWhenBothPickersConfirm) {
    const ClickCase& c = GetParam();
    Fixture f;
    f.window.ArchiveAnswers = {c.archive};
    if (c.folder) f.window.FolderAnswers = {*c.folder};

    (f.form.*c.click)();

    EXPECT_EQ(f.log, c.expectedLog);
    EXPECT_EQ(f.option, c.expectedOption);
    EXPECT_EQ(f.forgeFile, c.expectedForgeFile);
    EXPECT_EQ(f.outputFolder, c.expectedOutputFolder);
    EXPECT_EQ(f.pauseAtExit, c.expectedPause);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonClick,
    testing::Values(
        ClickCase{"ExportCompleted", &TVisualOption::btn_ExportClick, "/games/a.forge", Answer("/out"),
                  {ArchivePicker, FolderPicker, "hide", "dispatch -e /games/a.forge /out pause", "close"},
                  "-e", "/games/a.forge", "/out", true},
        ClickCase{"ImportCompleted", &TVisualOption::btn_ImportClick, "/games/b.forge", Answer("/in/"),
                  {ArchivePicker, FolderPicker, "hide", "dispatch -i /games/b.forge /in/ pause", "close"},
                  "-i", "/games/b.forge", "/in/", true},
        ClickCase{"ExportArchiveCancelled", &TVisualOption::btn_ExportClick, std::nullopt, std::nullopt,
                  {ArchivePicker}, "-e", "old.forge", "old folder", false},
        ClickCase{"ImportArchiveCancelled", &TVisualOption::btn_ImportClick, std::nullopt, std::nullopt,
                  {ArchivePicker}, "-i", "old.forge", "old folder", false},
        ClickCase{"ExportFolderCancelled", &TVisualOption::btn_ExportClick, "/games/a.forge", Answer(std::nullopt),
                  {ArchivePicker, FolderPicker}, "-e", "/games/a.forge", "old folder", false},
        ClickCase{"ImportFolderCancelled", &TVisualOption::btn_ImportClick, "/games/b.forge", Answer(std::nullopt),
                  {ArchivePicker, FolderPicker}, "-i", "/games/b.forge", "old folder", false}),
    [](const testing::TestParamInfo<ClickCase>& param) { return param.param.name; });

TEST(ButtonClicks, CancelledClicksLeaveTheFormReadyAndEveryArchivePickerLooksTheSame) {
    Fixture f;
    f.window.ArchiveAnswers = {std::nullopt, "/games/a.forge", "/games/b.forge"};
    f.window.FolderAnswers = {std::nullopt, "/out"};

    f.form.btn_ExportClick();
    f.form.btn_ImportClick();
    f.form.btn_ImportClick();

    const std::vector<std::string> expected = {
        ArchivePicker,                                                    // Export, cancelled
        ArchivePicker, FolderPicker,                                      // Import, folder cancelled
        ArchivePicker, FolderPicker, "hide", "dispatch -i /games/b.forge /out pause", "close",
    };
    EXPECT_EQ(f.log, expected);
}

TEST(LinkLabel, IsUnderlinedWhileTheMouseIsOverIt) {
    Fixture f;
    f.form.lbl_OskelMouseMove();
    f.form.lbl_OskelMouseMove();
    f.form.lbl_OskelMouseLeave();
    const std::vector<std::string> expected = {"style: bold italic underline", "style: bold italic underline",
                                               "style: bold"};
    EXPECT_EQ(f.log, expected);
}

struct LinkCase {
    const char* caption;
    const char* opened;
    friend void PrintTo(const LinkCase& c, std::ostream* out) { *out << testing::PrintToString(c.caption); }
};

class LinkClick : public testing::TestWithParam<LinkCase> {};

TEST_P(LinkClick, OpensTheCaptionWithoutBlanksOrControlCharactersAtItsEnds) {
    Fixture f;
    f.window.Caption = GetParam().caption;
    f.form.lbl_OskelClick();
    EXPECT_EQ(f.log, std::vector<std::string>{std::string("open: [") + GetParam().opened + "]"});
}

INSTANTIATE_TEST_SUITE_P(Cases, LinkClick,
                         testing::Values(LinkCase{" https://kestrin.example ", "https://kestrin.example"},
                                         LinkCase{"\t\r\n https://a.example/x y \x01\x7f", "https://a.example/x y"},
                                         LinkCase{"https://a.example", "https://a.example"},
                                         LinkCase{" \t ", ""}));

}  // namespace
}  // namespace kestrin::dialog
