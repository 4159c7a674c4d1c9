/*
 * Runs the audio, particle and page-curl components inside a real engine that a headless driver
 * moves forward one frame at a time. A typical test builds an object, calls Play, Stop or a flip
 * between driver steps, and then checks the state of the component. The fixture keeps the engine's
 * trace lines, so the audio tests can compare the exact texts of the "audio" events. One test also
 * puts in a backend that records its calls, which shows where the trace and the backend get
 * different news. Time moves only in driver steps of 1/60 s, so calls between two steps share one
 * time.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/core/TypeRegistry.h"
#include "platform/media/AudioBackend.h"
#include "platform/media/AudioSource.h"
#include "platform/media/PageCurlBook.h"
#include "platform/media/ParticleSystem.h"
#include "platform/media/Resources.h"
#include "platform/ui/Image.h"

using namespace Platform;

namespace {

using Lines = std::vector<std::string>;

AudioClipPtr Clip(std::string name, float length) {
    auto c = std::make_shared<AudioClip>();
    // The path is put together before the next line moves name away; in the other order it could
    // lose the file name.
    c->path = "audio/" + name;
    c->name = std::move(name);
    c->length = length;
    return c;
}

SpritePtr Page(std::string name) {
    auto s = std::make_shared<Sprite>();
    s->path = "art/" + name;
    s->fileName = std::move(name);
    return s;
}

// Counts what the audio sources ask of the backend.
struct RecordingBackend : AudioBackend {
    // Borrowed from the test, which gives the backend itself to the engine but still has to read
    // the list afterwards.
    Lines* calls;
    explicit RecordingBackend(Lines* out) : calls(out) {}
    void Play(AudioSource& s) override { calls->push_back("play " + s.gameObject().Name()); }
    void Stop(AudioSource& s) override { calls->push_back("stop " + s.gameObject().Name()); }
    void SetVolume(AudioSource& s) override {
        // Reads the volume from the source, so the expected "volume Speaker 0.5" also shows that
        // the new value is stored before the backend is told.
        calls->push_back("volume " + s.gameObject().Name() + " " + FormatNumber(s.volume));
    }
};

class MediaTest : public ::testing::Test {
  protected:
    MediaTest() : driver(e) { e.trace().SetKeepLines(true); }
    Lines Audio() { return e.trace().Texts("audio"); }
    // A source built as a scene would be: fields first, creation callbacks at the end.
    AudioSource* BuildSource(AudioClipPtr clip, bool loop, bool playOnAwake) {
        // Inside a build the fields can be set after AddComponent and still count for playOnAwake,
        // because the creation callbacks wait for EndBuild. Outside one, the source would be
        // enabled before it had its clip.
        e.BeginBuild();
        GameObject* canvas = e.CreateObject("Canvas");
        auto* s = e.CreateObject("Speaker", canvas)->AddComponent<AudioSource>();
        s->clip = std::move(clip);
        s->loop = loop;
        s->playOnAwake = playOnAwake;
        e.EndBuild();
        return s;
    }

    // Must stay above driver, whose constructor takes the engine: members are constructed in the
    // order of their declaration.
    Engine e;
    HeadlessDriver driver;
};

}  // namespace

TEST_F(MediaTest, AudioClipPlaysForItsLengthFromTheFrameItStarted) {
    AudioSource* s = BuildSource(Clip("click.wav", 0.05f), false, false);
    driver.Steps(2);  // t = 0, 1/60
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    std::vector<bool> playing;
    for (int i = 0; i < 4; ++i) {  // t = 2/60 .. 5/60
        driver.Step();
        playing.push_back(s->isPlaying());
    }
    // Three frames at 60 fps make 0.05 s: playing at 2/60 and 3/60, ended at 4/60.
    EXPECT_EQ(playing, (std::vector<bool>{true, true, false, false}));
    s->Stop();  // the clip ended by itself: no stop line
    EXPECT_EQ(Audio(), Lines{"play Canvas/Speaker click.wav"});
    // The second step ran at 1/60 and Play came before the third, so the event carries 1/60. That
    // is also the start from which the 0.05 s are counted.
    EXPECT_NEAR(e.trace().Lines().back().time, 1.0 / 60, 1e-9);
}

TEST_F(MediaTest, LoopPlaysUntilStoppedAndEveryPlayIsTraced) {
    AudioSource* s = BuildSource(Clip("rain.ogg", 0.1f), true, false);
    driver.Step();
    s->Play();
    // One second, ten times the length of the clip, so only looping can keep it playing.
    driver.Steps(60);
    EXPECT_TRUE(s->isPlaying());
    s->Play();  // also traced while playing: the clip restarts
    EXPECT_NEAR(s->playbackTime(), 0, 1e-9);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    s->Stop();  // not playing any more: silent
    EXPECT_EQ(Audio(), (Lines{"play Canvas/Speaker rain.ogg", "play Canvas/Speaker rain.ogg",
                              "stop Canvas/Speaker"}));
}

TEST_F(MediaTest, PlayOnAwakePlaysOnEnableAndDeactivationStopsSilently) {
    Lines calls;
    // Has to come before BuildSource: with playOnAwake the first Play happens while the build
    // ends, and the list must catch it.
    e.SetAudioBackend(std::make_unique<RecordingBackend>(&calls));
    AudioSource* s = BuildSource(Clip("theme.wav", 10), false, true);
    EXPECT_TRUE(s->isPlaying());
    driver.Steps(3);
    // Switches off the Canvas and not the speaker, so the source has to react to an inactive
    // parent.
    s->gameObject().Parent()->SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    s->Play();  // a disabled source cannot play
    EXPECT_FALSE(s->isPlaying());
    s->gameObject().Parent()->SetActive(true);  // enabled again: plays again
    EXPECT_TRUE(s->isPlaying());
    s->SetVolume(0.5f);
    EXPECT_EQ(Audio(), (Lines{"play Canvas/Speaker theme.wav", "play Canvas/Speaker theme.wav"}));
    // The "stop" reaches the backend when the Canvas goes inactive but has no trace line above.
    // The Play on the disabled source left no entry in either list.
    EXPECT_EQ(calls, (Lines{"play Speaker", "stop Speaker", "play Speaker", "volume Speaker 0.5"}));
}

TEST_F(MediaTest, SourceAddedAtRunTimeWaitsForAClip) {
    GameObject* o = e.CreateObject("Director");
    driver.Step();
    auto* s = o->AddComponent<AudioSource>();  // playOnAwake, but nothing to play yet
    EXPECT_TRUE(Audio().empty());
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    s->clip = Clip("voice.wav", 1);
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    // The start on enable without a clip leaves no line, while an explicit Play without one is
    // traced as "none" and still does not start the source.
    EXPECT_EQ(Audio(), (Lines{"play Director none", "play Director voice.wav"}));
}

TEST_F(MediaTest, ParticlesEmitForTheirDurationOrUntilStoppedWhenLooping) {
    auto* p = e.CreateObject("Sparks")->AddComponent<ParticleSystem>();
    p->duration = 0.05f;
    driver.Step();
    EXPECT_FALSE(p->isEmitting());
    p->SetTime(0);
    p->Play();
    std::vector<bool> emitting;
    for (int i = 0; i < 4; ++i) {
        driver.Step();
        emitting.push_back(p->isEmitting());
    }
    // Each step adds 1/60 s after Play: the first two reach 1/60 and 2/60, and the third reaches
    // 3/60 = 0.05, the duration, which ends the run.
    EXPECT_EQ(emitting, (std::vector<bool>{true, true, false, false}));
    EXPECT_FLOAT_EQ(p->time(), 0.05f) << "an ended run holds at its duration";
    p->Play();  // an ended run starts over
    EXPECT_TRUE(p->isPlaying());
    EXPECT_FLOAT_EQ(p->time(), 0);

    // Set in the middle of a run. Ten steps are about 0.167 s, more than three durations, so the
    // time must have wrapped.
    p->loop = true;
    driver.Steps(10);
    EXPECT_TRUE(p->isEmitting());
    EXPECT_LT(p->time(), 0.05f) << "a looping run wraps";
    p->Stop();
    EXPECT_FALSE(p->isEmitting());
    EXPECT_FLOAT_EQ(p->time(), 0);
}

TEST_F(MediaTest, ParticleTimeSetWhileStoppedIsWherePlayStarts) {
    auto* p = e.CreateObject("Dust")->AddComponent<ParticleSystem>();
    p->SetTime(0.9f);
    p->Play();
    EXPECT_FLOAT_EQ(p->time(), 0.9f);
    // Seven steps for 0.1 s, because the first one runs at t = 0 and adds nothing.
    driver.Steps(7);  // t = 0 .. 0.1: the second from 0.9 is over
    EXPECT_FALSE(p->isEmitting());
    p->playOnAwake = true;
    // The component was already enabled when playOnAwake was set, so it has to go off and on again
    // for the field to act.
    p->gameObject().SetActive(false);
    p->gameObject().SetActive(true);
    EXPECT_TRUE(p->isEmitting()) << "playOnAwake plays on enable";
    p->gameObject().SetActive(false);
    EXPECT_FALSE(p->isEmitting());
}

TEST_F(MediaTest, BookFlipsWithinItsPagesAndShowsThemThroughItsImage) {
    GameObject* o = e.CreateObject("Book");
    auto* image = o->AddComponent<Image>();
    auto* book = o->AddComponent<PageCurlBook>();
    book->pages = {Page("p1.png"), Page("p2.png"), Page("p3.png")};
    book->FlipPrev();
    EXPECT_EQ(book->currentPage, 0);
    std::vector<int> seen;
    for (int i = 0; i < 3; ++i) {
        book->FlipNext();
        seen.push_back(book->currentPage);
    }
    // The third flip finds no page after index 2 and leaves the book there, just as FlipPrev left
    // it at 0 above.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 2}));
    EXPECT_EQ(image->sprite->fileName, "p3.png");
    book->FlipPrev();
    EXPECT_EQ(image->sprite->fileName, "p2.png");

    // Writing the field directly goes past the limits that the flips keep; OnValidate brings 7
    // back to the last index, 2.
    book->currentPage = 7;
    book->OnValidate();
    EXPECT_EQ(book->currentPage, 2);
    // This book has no pages and was not added to an object, so OnValidate must manage without
    // both. The result is 0, not the -1 that "page count minus one" would give.
    PageCurlBook empty;
    empty.currentPage = 3;
    empty.OnValidate();
    EXPECT_EQ(empty.currentPage, 0);
}

TEST_F(MediaTest, DraggingACornerPastTheCentreFlipsThePage) {
    // The book spans x 100..500 (centre 300), y 100..300; its quarters end at 200 and 400.
    GameObject* o = e.CreateObject("Book");
    o->SetLocalPosition({300, 200, 0});
    o->SetSize({400, 200});
    o->AddComponent<Image>();
    auto* book = o->AddComponent<PageCurlBook>();
    book->pages = {Page("a.png"), Page("b.png"), Page("c.png")};
    book->currentPage = 1;
    driver.Step();
    struct Case {
        Vec2 from, to;
        int page;  // after the drag, starting from page 1
    };
    const Case cases[] = {
        {{480, 200}, {250, 200}, 2},  // right quarter to left of centre: next
        {{480, 200}, {320, 200}, 1},  // does not pass the centre
        {{250, 200}, {120, 200}, 1},  // starts in the middle of the page
        {{120, 200}, {350, 180}, 0},  // left quarter to right of centre: previous
        {{410, 150}, {110, 150}, 2},  // just inside the right quarter
    };
    for (const Case& c : cases) {
        // The cases share one book, and a flip in one would otherwise move the start of the next.
        book->currentPage = 1;
        driver.Drag(c.from, c.to, 0.2);
        EXPECT_EQ(book->currentPage, c.page) << c.from.x << " -> " << c.to.x;
    }
}

TEST_F(MediaTest, ComponentsAreRegisteredUnderTheirStoryFileNames) {
    struct Expected {
        const char* type;
        Lines fields, operations;
    };
    // The names are compared as whole lists, so their order counts: a new, renamed or moved field
    // or operation must be changed here too.
    const Expected expected[] = {
        {"AudioSource", {"clip", "volume", "loop", "playOnAwake"}, {"Play", "Stop"}},
        {"ParticleSystem", {"duration", "color", "playOnAwake", "loop"}, {"Play", "Stop"}},
        {"PageCurlBook", {"pages", "currentPage"}, {"FlipNext", "FlipPrev"}},
    };
    for (const Expected& x : expected) {
        const TypeInfo* t = e.registry().Find(x.type);
        ASSERT_NE(t, nullptr) << x.type;
        Lines fields, operations;
        for (const FieldInfo& f : t->fields) fields.push_back(f.name);
        for (const OperationInfo& op : t->operations) operations.push_back(op.name);
        EXPECT_EQ(fields, x.fields) << x.type;
        EXPECT_EQ(operations, x.operations) << x.type;
    }
    // A scene event reaches Play through the registry.
    GameObject* o = e.CreateObject("Horn");
    const TypeInfo* t = e.registry().Find("AudioSource");
    // The cast holds because t was looked up as "AudioSource" just above; the registry itself
    // returns a more general pointer.
    auto* s = static_cast<AudioSource*>(e.registry().AddComponent(*o, *t));
    s->clip = Clip("horn.wav", 1);
    t->Call(*s, *t->FindOperation("Play"), {});
    EXPECT_TRUE(s->isPlaying());
}
