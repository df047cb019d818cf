#include "app/app.h"
#include "app/main_window.h"
#include "app/music.h"

#include <gtest/gtest.h>
#include <mmsystem.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "card/card_fixture.h"

using namespace card_fixture;

namespace {

// A Standard MIDI File of one track with one note of the given pitch, held
// for days, so that no tune ends by itself while a test runs.
std::vector<uint8_t> MakeMidi(uint8_t note)
{
    std::vector<uint8_t> track = {0x00, 0x90, note, 0x40, 0x8F, 0xFF, 0xFF, 0x7F, 0x80, note, 0x40, 0x00, 0xFF, 0x2F, 0x00};
    std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k', 0, 0, 0,
                                 static_cast<uint8_t>(track.size())};
    file.insert(file.end(), track.begin(), track.end());
    return file;
}

const std::vector<uint8_t> kDefaultTune = MakeMidi(60);
const std::vector<uint8_t> kOtherTune = MakeMidi(72);

// A module holding the default tune and a second one named "OTHER", with the
// main window class registered for it.
HMODULE MusicModule()
{
    static HMODULE module;
    static std::string path;
    if (module == nullptr) {
        module = MakeCardModule({{"MIDI", 0, kDefaultTune, "IDM_MUSIC"},
                                 {"MIDI", 0, kOtherTune, "OTHER"},
                                 {"MIDI", 0, {'n', 'o', 't', ' ', 'M', 'I', 'D', 'I'}, "BROKEN"}},
                                &path);
        RegisterMainClass(module);
        atexit([] { DropCardModule(module, path); });
    }
    return module;
}

CApp* NewAppBeforeItsFirstFrame()
{
    char commandLine[] = "";
    return new CApp(MusicModule(), commandLine);
}

// The tune starts once the first frame is on the screen.
CApp* NewApp()
{
    CApp* app = NewAppBeforeItsFirstFrame();
    app->RunFrame();
    return app;
}

// Delivers what is queued for the thread; a quit message is taken away.
void Pump()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message != WM_QUIT)
            DispatchMessageA(&msg);
    }
}

std::wstring TunePath(const CApp* app)
{
    return app->Music()->TunePath();
}

uint32_t Device(const CApp* app)
{
    return app->Music()->Device();
}

// A notice as the sequencer posts it to the main window, delivered.
void Notify(CApp* app, WPARAM flags, uint32_t device)
{
    PostMessageA(app->Window(), MM_MCINOTIFY, flags, device);
    Pump();
}

std::vector<uint8_t> FileBytes(const std::wstring& path)
{
    std::vector<uint8_t> bytes;
    FILE* file = _wfopen(path.c_str(), L"rb");
    if (file == nullptr)
        return bytes;
    int c;
    while ((c = fgetc(file)) != EOF)
        bytes.push_back(static_cast<uint8_t>(c));
    fclose(file);
    return bytes;
}

bool Exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

} // namespace

TEST(Music, TheTuneIsWrittenToAUniqueTemporaryFileAndItsEndDeletesIt)
{
    CApp* app = NewAppBeforeItsFirstFrame();
    ASSERT_NE(app->Window(), nullptr);
    EXPECT_TRUE(TunePath(app).empty()) << "the title card waits for no tune";
    app->RunFrame();
    std::wstring path = TunePath(app);
    ASSERT_FALSE(path.empty()) << "the first frame starts the default tune";
    EXPECT_EQ(FileBytes(path), kDefaultTune);
    wchar_t directory[MAX_PATH];
    GetTempPathW(MAX_PATH, directory);
    EXPECT_EQ(path.substr(0, path.find_last_of(L'\\') + 1), std::wstring(directory));
    uint32_t device = Device(app);
    ASSERT_NE(device, static_cast<uint32_t>(kNoDevice)) << "the sequencer plays the tune";

    // Notices that are not the open device's end change nothing.
    Notify(app, MCI_NOTIFY_SUCCESSFUL, device + 1);
    Notify(app, MCI_NOTIFY_ABORTED, device);
    Notify(app, MCI_NOTIFY_SUPERSEDED, device);
    EXPECT_EQ(TunePath(app), path);
    EXPECT_TRUE(Exists(path));
    EXPECT_EQ(Device(app), device);

    Notify(app, MCI_NOTIFY_SUCCESSFUL, device);
    EXPECT_FALSE(Exists(path));
    EXPECT_EQ(TunePath(app), L"");
    EXPECT_EQ(Device(app), static_cast<uint32_t>(kNoDevice));

    // More notices with no tune change nothing; nothing starts again.
    Notify(app, MCI_NOTIFY_SUCCESSFUL, device);
    EXPECT_EQ(TunePath(app), L"");
    delete app;
    Pump();
}

TEST(Music, ASecondStartBeforeTheFirstStopsNoticeLeavesOnlyTheSecondTuneUntilItsOwnEnd)
{
    struct Case {
        const char* name;
        bool ownEndFirst; // the second tune ends before the first one's stop notice is delivered
    } cases[] = {{"the first stop's notice, then the second tune's end", false},
                 {"the second tune's end, then the first stop's notice", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CApp* app = NewApp();
        std::wstring first = TunePath(app);
        uint32_t firstDevice = Device(app);
        ASSERT_FALSE(first.empty());
        ASSERT_NE(firstDevice, static_cast<uint32_t>(kNoDevice));
        // Stopping the first tune makes its device post a notice; the
        // second may get the same device number.
        app->StartMusic("OTHER");
        std::wstring second = TunePath(app);
        uint32_t secondDevice = Device(app);
        EXPECT_FALSE(Exists(first)) << "the first tune's file went with it";
        EXPECT_NE(second, first);
        EXPECT_EQ(FileBytes(second), kOtherTune);
        ASSERT_NE(secondDevice, static_cast<uint32_t>(kNoDevice));

        if (c.ownEndFirst) {
            // Handled at once, ahead of what the queue holds.
            app->OnMusicNotify(MCI_NOTIFY_SUCCESSFUL, secondDevice);
            EXPECT_FALSE(Exists(second)) << "the second tune's end deletes its file";
            EXPECT_EQ(Device(app), static_cast<uint32_t>(kNoDevice)) << "and closes its device";
            Pump();
            Notify(app, MCI_NOTIFY_ABORTED, firstDevice);
            EXPECT_EQ(TunePath(app), L"");
        } else {
            Pump();
            Notify(app, MCI_NOTIFY_ABORTED, firstDevice);
            EXPECT_TRUE(Exists(second)) << "the second tune plays on";
            EXPECT_EQ(Device(app), secondDevice);
            Notify(app, MCI_NOTIFY_SUCCESSFUL, secondDevice);
            EXPECT_FALSE(Exists(second));
            EXPECT_EQ(Device(app), static_cast<uint32_t>(kNoDevice));
        }
        delete app;
        Pump();
    }
}

TEST(Music, AMissingTuneOrAnUnwritableTemporaryFolderLeavesNoTune)
{
    CApp* app = NewApp();
    std::wstring first = TunePath(app);
    app->StartMusic("NO_SUCH_TUNE");
    EXPECT_EQ(TunePath(app), L"");
    EXPECT_FALSE(Exists(first));

    char tmp[MAX_PATH] = "", temp[MAX_PATH] = "";
    GetEnvironmentVariableA("TMP", tmp, MAX_PATH);
    GetEnvironmentVariableA("TEMP", temp, MAX_PATH);
    SetEnvironmentVariableA("TMP", "C:\\festling-no-such-folder");
    SetEnvironmentVariableA("TEMP", "C:\\festling-no-such-folder");
    app->StartMusic(nullptr);
    SetEnvironmentVariableA("TMP", tmp[0] ? tmp : nullptr);
    SetEnvironmentVariableA("TEMP", temp[0] ? temp : nullptr);
    EXPECT_EQ(TunePath(app), L"");
    EXPECT_EQ(Device(app), static_cast<uint32_t>(kNoDevice));
    delete app;
    Pump();
}

TEST(Music, StartSaysWhatCameOfTheTune)
{
    struct Case {
        const char* name;
        TuneOutcome outcome;
        bool playing;
    };
    static const Case cases[] = {
        {nullptr, kTunePlaying, true},
        {"OTHER", kTunePlaying, true},
        {"NO_SUCH_TUNE", kTuneMissing, false},
        {"BROKEN", kTuneDeviceFailed, false},
    };
    for (const Case& c : cases) {
        CMusic music(MusicModule(), nullptr);
        const char* label = c.name ? c.name : "the program's own tune";
        EXPECT_EQ(music.Start(c.name), c.outcome) << label;
        EXPECT_EQ(music.Device() != static_cast<uint32_t>(kNoDevice), c.playing) << label;
    }
    Pump();
}

TEST(Music, TheProgramsEndStopsATuneAndDeletesItsFile)
{
    struct Case {
        const char* name;
        bool restarted; // the first tune's stop notice is still on its way at the end
    } cases[] = {{"one tune", false}, {"a second tune", true}};
    for (const Case& c : cases) {
        CApp* app = NewApp();
        if (c.restarted)
            app->StartMusic("OTHER");
        std::wstring path = TunePath(app);
        ASSERT_FALSE(path.empty()) << c.name;
        if (!c.restarted) {
            // The main window ends first, as when the card closes; the
            // application object goes once the message loop is over.
            PostMessageA(app->Window(), WM_CLOSE, 0, 0);
            Pump();
        }
        // With a restart the first tune's notification is still on its way.
        delete app;
        Pump();
        EXPECT_FALSE(Exists(path)) << c.name;
    }
}
