// The game's sound: which effect each thing the game reports makes (heard
// directly, and through the observer in scripted games captured by
// sound_capture), and the effects themselves and their mixer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "drivers/sound.h"
#include "drivers/sound_synth.h"
#include "platform/cues.h"
#include "platform/keyboard.h"
#include "support.h"

namespace {

struct fired {
    uint64_t ms;
    std::string effect;
    bool operator==(const fired&) const = default;
};

std::vector<fired> captured;
void capture(sound_effect effect, uint64_t now_us) { captured.push_back({now_us / 1000, sound_effect_name(effect)}); }

std::vector<std::string> names(const std::vector<fired>& effects) {
    std::vector<std::string> out;
    for (const fired& f : effects) out.push_back(f.effect);
    return out;
}

constexpr uint64_t MS = 1000;

class sound_map : public testing::Test {
  protected:
    void SetUp() override {
        reset_sound_map();
        set_sound_on(true);
        set_sound_player(capture);
        captured.clear();
    }
    void TearDown() override {
        set_sound_player(nullptr);
        reset_sound_map();
        set_sound_on(true);
        set_arrows_steer(false);
    }
    // A room entered as the round loop enters it: drawn with the gauge,
    // traced, then played.
    static void room_entered(uint64_t us, int room, int energy_percent) {
        cue(us, game_cue::energy, energy_percent);
        hear_trace_event(us, ("room " + std::to_string(room)).c_str());
        set_arrows_steer(true);
    }
    static void cue(uint64_t us, game_cue c, int value = 0) { hear_cue(us, static_cast<int>(c), value); }
    // The clock moving on from `from` to `to` as a room's ticks move it.
    static void ticks(uint64_t from_us, uint64_t to_us) {
        for (uint64_t t = from_us; t <= to_us; t += 4 * MS) hear_time(t);
    }
    static std::vector<uint64_t> times_of(const char* effect) {
        std::vector<uint64_t> out;
        for (const fired& f : captured)
            if (f.effect == effect) out.push_back(f.ms);
        return out;
    }
};

TEST_F(sound_map, EachTracedEventItsEffect) {
    const struct {
        const char* event;
        std::vector<std::string> effects;
    } cases[] = {
        {"room 3", {"room"}},
        {"room 0", {}},  // the title room
        {"item 2 door", {"item_door"}},
        {"item 0 energy", {"item_energy"}},
        {"take 1 door 45938", {"take_door", "door_open"}},
        {"take 3 energy 0", {"take_energy"}},
        {"expire 2", {"expire"}},
        {"exit 0 4", {}},
        {"dead 1200", {"dead"}},
        {"goal 118170", {"goal"}},
        {"round 1", {}},
        {"screen title", {}},
        {"name 0 Ada", {}},
        {"end 0", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event);
        captured.clear();
        hear_trace_event(5 * MS, c.event);
        EXPECT_EQ(names(captured), c.effects);
        for (const fired& f : captured) EXPECT_EQ(f.ms, 5u);
    }
}

// Held into a wall the player bumps every tick; the bumps sound as a buzz
// of one effect every BUMP_GAP_US, and creatures' touches are spaced too.
TEST_F(sound_map, BumpsAndTouchesAreSpaced) {
    for (const auto& [cue_kind, effect, gap] :
         {std::tuple{game_cue::bump, "bump", BUMP_GAP_US}, std::tuple{game_cue::touch, "touch", TOUCH_GAP_US}}) {
        SCOPED_TRACE(effect);
        reset_sound_map();
        captured.clear();
        for (uint64_t t = 1000 * MS; t < 2000 * MS; t += 4 * MS) cue(t, cue_kind);
        const std::vector<uint64_t> at = times_of(effect);
        ASSERT_FALSE(at.empty());
        EXPECT_EQ(at.front(), 1000u);
        for (std::size_t i = 1; i < at.size(); ++i) {
            EXPECT_GE((at[i] - at[i - 1]) * MS, gap);
            EXPECT_LT((at[i] - at[i - 1]) * MS, gap + 4 * MS);
        }
        // A bump after a pause sounds at once.
        captured.clear();
        cue(3000 * MS, cue_kind);
        EXPECT_EQ(times_of(effect), std::vector<uint64_t>{3000});
    }
}

TEST_F(sound_map, LowEnergyWarnsBelowAFifthAndAgainSlowlyWhileARoomIsPlayed) {
    room_entered(0, 1, 100);
    cue(200 * MS, game_cue::energy, LOW_ENERGY_PERCENT);
    ticks(0, 1000 * MS);
    EXPECT_EQ(names(captured), std::vector<std::string>{"room"});
    captured.clear();
    cue(1000 * MS, game_cue::energy, LOW_ENERGY_PERCENT - 1);
    cue(1004 * MS, game_cue::energy, LOW_ENERGY_PERCENT - 2);
    ticks(1004 * MS, 5000 * MS);
    EXPECT_EQ(times_of("low_energy"), (std::vector<uint64_t>{1000, 2600, 4200}));
    // An energy item: no more warnings; low again, warned again.
    captured.clear();
    cue(5000 * MS, game_cue::energy, 100);
    ticks(5000 * MS, 7000 * MS);
    cue(7000 * MS, game_cue::energy, 10);
    EXPECT_EQ(times_of("low_energy"), std::vector<uint64_t>{7000});
    // Between rooms it is quiet; in the next room, still low, it warns soon.
    captured.clear();
    hear_trace_event(7500 * MS, "exit 0 2");
    set_arrows_steer(false);
    ticks(7500 * MS, 9500 * MS);
    room_entered(9600 * MS, 2, 10);
    ticks(9600 * MS, 11000 * MS);
    EXPECT_EQ(names(captured), (std::vector<std::string>{"room", "low_energy"}));
    EXPECT_EQ(times_of("low_energy"), std::vector<uint64_t>{9600 + LOW_ENERGY_IN_ROOM_US / MS});
    // The energy run out: the death, and nothing more.
    captured.clear();
    cue(11000 * MS, game_cue::energy, 0);
    hear_trace_event(11000 * MS, "dead 0");
    set_arrows_steer(false);
    ticks(11000 * MS, 15000 * MS);
    EXPECT_EQ(names(captured), std::vector<std::string>{"dead"});
    // However play ends (Escape, a tool's play ending) there are no more
    // warnings after it.
    room_entered(20000 * MS, 1, 10);
    ticks(20000 * MS, 21000 * MS);
    captured.clear();
    set_arrows_steer(false);
    ticks(21000 * MS, 25000 * MS);
    EXPECT_TRUE(captured.empty());
}

TEST_F(sound_map, OffNothingSoundsButTheGameIsStillFollowed) {
    set_sound_on(false);
    room_entered(0, 1, 10);
    hear_trace_event(10 * MS, "take 1 door 5000");
    cue(20 * MS, game_cue::bump);
    ticks(0, 2000 * MS);
    EXPECT_TRUE(captured.empty());
    // Turned on, the warnings go on as they would have.
    set_sound_on(true);
    ticks(2000 * MS, 3300 * MS);
    EXPECT_EQ(times_of("low_energy"), std::vector<uint64_t>{(LOW_ENERGY_IN_ROOM_US + LOW_ENERGY_REPEAT_US) / MS});
}

TEST_F(sound_map, TheTitlesEyesOpenAndClose) {
    const int sequence[] = {0, 1, 2, 3, 4, 5, 6, 7, 6, 5, 4, 3, 4, 5, 6, 7, 6, 5, 4, 3, 2, 1, 0};
    for (int run = 0; run < 2; ++run) {
        uint64_t t = run * 20000 * MS;
        for (int frame : sequence) cue(t += 200 * MS, game_cue::title_eyes, frame);
    }
    EXPECT_EQ(names(captured), (std::vector<std::string>{"eyes_open", "eyes_close", "eyes_open", "eyes_close"}));
    // Cut short by a key, the next run opens them again.
    captured.clear();
    for (int frame : {0, 1, 2, 3}) cue(50000 * MS, game_cue::title_eyes, frame);
    for (int frame : {0, 1}) cue(60000 * MS, game_cue::title_eyes, frame);
    EXPECT_EQ(names(captured), (std::vector<std::string>{"eyes_open", "eyes_open"}));
}

TEST_F(sound_map, NameEntryKeys) {
    cue(0, game_cue::name_key, NAME_KEY_TYPED);
    cue(1 * MS, game_cue::name_key, NAME_KEY_ERASED);
    cue(2 * MS, game_cue::name_key, NAME_KEY_FULL);
    EXPECT_EQ(names(captured), (std::vector<std::string>{"name_key", "name_erase", "name_full"}));
}

// --- the effects and the mixer ---

double peak_of(const float* s, int from, int to) {
    float loudest = 0.0f;
    for (int i = std::max(from, 0); i < to; ++i) loudest = std::max(loudest, std::fabs(s[i]));
    return loudest;
}

// No click: every effect starts and ends at silence and rises from it and
// falls back to it over milliseconds; each is quiet, short and its own.
TEST(sound_effects, EachStartsAndEndsInSilenceQuietAndItsOwn) {
    for (int rate : {48000, 44100}) {
        std::map<std::vector<float>, std::string> seen;
        for (int e = 0; e < SOUND_EFFECT_COUNT; ++e) {
            const sound_effect effect = static_cast<sound_effect>(e);
            SCOPED_TRACE(std::string(sound_effect_name(effect)) + " at " + std::to_string(rate));
            const effect_samples made = sound_of(effect, rate);
            ASSERT_GT(made.count, rate / 50);
            EXPECT_LE(made.count, rate * 11 / 10);
            const double loudest = peak_of(made.samples, 0, made.count);
            EXPECT_GT(loudest, 0.02);
            EXPECT_LE(loudest, 0.25);
            EXPECT_EQ(made.samples[0], 0.0f);
            EXPECT_EQ(made.samples[made.count - 1], 0.0f);
            const int ms = rate / 1000;
            EXPECT_LE(peak_of(made.samples, 0, ms), 0.3 * loudest);
            EXPECT_LE(peak_of(made.samples, made.count - 2 * ms, made.count), 0.05 * loudest);
            const std::vector<float> samples(made.samples, made.samples + made.count);
            EXPECT_TRUE(seen.emplace(samples, sound_effect_name(effect)).second) << "the same as " << seen[samples];
        }
    }
}

TEST(sound_effects, TheMixerAddsEffectsWithoutClippingAndFadesOutWhenSilenced) {
    mixer_open(SOUND_RATE);
    for (int e = 0; e < SOUND_EFFECT_COUNT; ++e) mixer_play(static_cast<sound_effect>(e));
    std::vector<float> out(SOUND_RATE * 4 / 10);
    mix(out.data(), 1);
    // Sixteen voices: the last effect is dropped rather than one cut off.
    EXPECT_EQ(mixer_voices(), 16);
    mix(out.data(), static_cast<int>(out.size()));
    EXPECT_LT(peak_of(out.data(), 0, static_cast<int>(out.size())), 1.0);
    EXPECT_GT(peak_of(out.data(), 0, static_cast<int>(out.size())), 0.3);
    // Silenced: down to nothing within 8 ms, in steps no larger than the
    // sound's own, and nothing after.
    mixer_silence();
    const float last = out.back();
    mix(out.data(), static_cast<int>(out.size()));
    EXPECT_LT(std::fabs(out[0] - last), 0.1f);
    EXPECT_EQ(peak_of(out.data(), SOUND_RATE * 8 / 1000, static_cast<int>(out.size())), 0.0);
    EXPECT_EQ(mixer_voices(), 0);
    // A door opens a moment after its item is taken.
    mixer_play(sound_effect::door_open);
    mix(out.data(), static_cast<int>(out.size()));
    const int late = SOUND_RATE * 150 / 1000;
    EXPECT_EQ(peak_of(out.data(), 0, late), 0.0);
    EXPECT_GT(peak_of(out.data(), late, static_cast<int>(out.size())), 0.0);
}

}  // namespace

namespace {

// --- through the observer: scripted games, captured ---

std::vector<fired> read_capture(const std::string& path) {
    std::vector<fired> out;
    std::istringstream lines(read_file(path));
    fired f;
    while (lines >> f.ms >> f.effect) out.push_back(f);
    return out;
}

struct traced {
    uint64_t ms;
    std::string event;
};
std::vector<traced> read_trace(const std::string& path) {
    std::vector<traced> out;
    std::istringstream lines(read_file(path));
    for (std::string line; std::getline(lines, line);) {
        const std::size_t blank = line.find(' ');
        out.push_back({std::stoull(line.substr(0, blank)), line.substr(blank + 1)});
    }
    return out;
}

bool starts(const std::string& text, const char* word) { return text.rfind(word, 0) == 0; }

// What a traced event sounds like.
std::vector<std::string> effects_of(const std::string& event) {
    if (starts(event, "room ")) return event == "room 0" ? std::vector<std::string>{} : std::vector<std::string>{"room"};
    if (starts(event, "item ")) return {event.find(" energy") != std::string::npos ? "item_energy" : "item_door"};
    if (starts(event, "take ") && event.find(" energy ") != std::string::npos) return {"take_energy"};
    if (starts(event, "take ")) return {"take_door", "door_open"};
    if (starts(event, "expire ")) return {"expire"};
    if (starts(event, "dead ")) return {"dead"};
    if (starts(event, "goal ")) return {"goal"};
    return {};
}

// The effects of these come from cues, not from the trace.
bool from_cues(const std::string& effect) {
    return effect == "bump" || effect == "touch" || effect == "low_energy" || starts(effect, "name_") ||
           starts(effect, "eyes_");
}

std::vector<uint64_t> times_in(const std::vector<fired>& effects, const char* effect) {
    std::vector<uint64_t> out;
    for (const fired& f : effects)
        if (f.effect == effect) out.push_back(f.ms);
    return out;
}

void expect_spaced(const std::vector<uint64_t>& at, uint64_t gap_us, const char* what) {
    for (std::size_t i = 1; i < at.size(); ++i) EXPECT_GE((at[i] - at[i - 1]) * MS, gap_us) << what << " at " << at[i];
}

struct captured_run {
    std::vector<fired> effects;
    std::vector<traced> trace;
};

captured_run capture_game(const scratch_dir& dir, const std::string& seed, const std::string& script,
                          const std::vector<std::string>& options) {
    std::vector<std::string> args = {"capture", "-"};
    args.insert(args.end(), options.begin(), options.end());
    const run_result r = run_program(SOUND_CAPTURE, dir.path, args,
                                     {{"NIDREL_SEED", seed}, {"NIDREL_SCRIPT", script}, {"NIDREL_TRACE", "trace"}});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    return {read_capture(dir.file("capture")), read_trace(dir.file("trace"))};
}

// A game the autopilot wins on the fixture round, with a death on the way:
// every traced event that sounds has its effects at its moment and no
// others come from the trace; touches are spaced; the energy low before the
// death is warned of again and again while it lasts, in the rooms only.
TEST(sound_capture, AGameSoundsAtItsEvents) {
    start_headless_graphics();
    scratch_dir dir;
    write_fixture_round(dir.path, sound_fixture_round());
    const run_result route = run_program(NIDREL_ROUTE, dir.path, {"8", "1", "route.script", "-d1"});
    ASSERT_EQ(route.status, 0) << route.out << route.err;
    const captured_run run = capture_game(dir, "8", "route.script", {"-d1"});

    std::vector<fired> expected, from_trace;
    for (const traced& t : run.trace)
        for (const std::string& effect : effects_of(t.event)) expected.push_back({t.ms, effect});
    for (const fired& f : run.effects)
        if (!from_cues(f.effect)) from_trace.push_back(f);
    EXPECT_EQ(from_trace, expected);
    // The game has every kind of event that sounds.
    for (const char* effect : {"room", "item_door", "item_energy", "take_door", "door_open", "take_energy", "expire",
                               "dead", "goal"})
        EXPECT_FALSE(times_in(expected, effect).empty()) << effect;

    EXPECT_FALSE(times_in(run.effects, "touch").empty());
    expect_spaced(times_in(run.effects, "touch"), TOUCH_GAP_US, "touch");
    expect_spaced(times_in(run.effects, "bump"), BUMP_GAP_US, "bump");
    // Low energy: the warnings before the death, the last shortly before it.
    const std::vector<uint64_t> warned = times_in(run.effects, "low_energy");
    ASSERT_GE(warned.size(), 2u);
    uint64_t death = 0;
    for (const traced& t : run.trace)
        if (starts(t.event, "dead")) death = t.ms;
    EXPECT_LT(warned.back(), death);
    EXPECT_GT((warned.back() + 2 * LOW_ENERGY_REPEAT_US / MS), death);
    // None between leaving a room and entering the next.
    bool in_room = false;
    std::size_t w = 0;
    for (const traced& t : run.trace) {
        for (; w < warned.size() && warned[w] < t.ms; ++w) EXPECT_TRUE(in_room) << "a warning at " << warned[w];
        if (starts(t.event, "room ")) in_room = t.event != "room 0";
        if (starts(t.event, "exit") || starts(t.event, "dead") || starts(t.event, "goal")) in_room = false;
    }
}

// Steered into a corner the player bumps every tick until the energy is
// gone: a buzz of bumps, one warning of low energy and the death; then a
// name typed, mended and entered, and the title's eyes opening and closing.
TEST(sound_capture, AWallBuzzesTheNameTicksAndTheEyesCall) {
    start_headless_graphics();
    scratch_dir dir;
    write_fixture_round(dir.path, sound_fixture_round());
    std::string table;
    for (int i = 0; i < 10; ++i) table += "0\nNobody Yet\n";
    write_file(dir.file("hiscores.dat"), table);
    write_file(dir.file("script"),
               "wait 0.5\nkey x\nwait 0.5\nkey 7\nwait 6\nkey space\nwait 1\ntype Ab\nkey backspace\nkey enter\n"
               "wait 1\nkey space\nwait 16\nquit\n");
    const captured_run run = capture_game(dir, "3", "script", {"-d1"});
    uint64_t death = 0, named = 0, title = 0;
    for (const traced& t : run.trace) {
        if (starts(t.event, "dead")) death = t.ms;
        if (starts(t.event, "name")) {
            named = t.ms;
            EXPECT_EQ(t.event, "name 0 A");
        }
        if (t.event == "screen title") title = t.ms;
    }
    ASSERT_GT(death, 0u);
    ASSERT_GT(named, death);
    ASSERT_GT(title, named);

    const std::vector<uint64_t> bumps = times_in(run.effects, "bump");
    ASSERT_GE(bumps.size(), 10u);
    EXPECT_LT(bumps.back(), death);
    for (std::size_t i = 1; i < bumps.size(); ++i) {
        EXPECT_GE((bumps[i] - bumps[i - 1]) * MS, BUMP_GAP_US);
        EXPECT_LE((bumps[i] - bumps[i - 1]) * MS, BUMP_GAP_US + 4 * MS);  // one a tick held against the wall
    }
    const std::vector<uint64_t> warned = times_in(run.effects, "low_energy");
    ASSERT_EQ(warned.size(), 1u);
    EXPECT_GT(warned[0], bumps.front());
    EXPECT_LT(warned[0], death);
    EXPECT_EQ(times_in(run.effects, "dead"), std::vector<uint64_t>{death});

    std::vector<std::string> after_death;
    for (const fired& f : run.effects)
        if (f.ms > death && f.effect != "dead") after_death.push_back(f.effect);
    EXPECT_EQ(after_death, (std::vector<std::string>{"name_key", "name_key", "name_erase", "eyes_open", "eyes_close"}));
    for (const char* eyes : {"eyes_open", "eyes_close"}) EXPECT_GT(times_in(run.effects, eyes).front(), title + 7500);
}

// Sound is output only: a run heard as a driver with sound hears it records
// the same game as one that nobody hears, and the recording replays to the
// same trace.
TEST(sound_capture, HearingAGameChangesNotItsRecording) {
    start_headless_graphics();
    scratch_dir dir;
    write_fixture_round(dir.path, sound_fixture_round());
    write_file(dir.file("script"), "wait 0.5\nkey x\nwait 0.5\nkey 7\nwait 4\nkey esc\nwait 0.5\nkey esc\n");
    const std::map<std::string, std::string> env = {{"NIDREL_SEED", "3"}, {"NIDREL_SCRIPT", "script"}};
    std::map<std::string, std::string> heard_env = env, unheard_env = env;
    heard_env["NIDREL_RECORD"] = "heard.rec";
    unheard_env["NIDREL_RECORD"] = "unheard.rec";
    const run_result heard = run_program(SOUND_CAPTURE, dir.path, {"capture", "-", "-d1"}, heard_env);
    const run_result unheard = run_nidrel(dir.path, {"-d1"}, unheard_env);
    ASSERT_EQ(heard.status, 0) << heard.err;
    ASSERT_EQ(unheard.status, 0) << unheard.err;
    ASSERT_FALSE(read_capture(dir.file("capture")).empty());
    // A recording's line breaks follow its flushes, which follow the wall
    // clock; its words are the game.
    const auto words = [](const std::string& text) {
        std::istringstream in(text);
        std::vector<std::string> out;
        for (std::string word; in >> word;) out.push_back(word);
        return out;
    };
    EXPECT_EQ(words(read_file(dir.file("heard.rec"))), words(read_file(dir.file("unheard.rec"))));
    for (const char* recording : {"heard.rec", "unheard.rec"}) {
        const run_result r = run_nidrel(dir.path, {}, {{"NIDREL_REPLAY", recording}, {"NIDREL_TRACE", "replayed"}});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        const std::vector<traced> trace = read_trace(dir.file("replayed"));
        ASSERT_FALSE(trace.empty());
        EXPECT_EQ(trace.back().event, "end 0");
    }
}

}  // namespace
