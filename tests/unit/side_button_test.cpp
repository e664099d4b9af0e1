/*
 * Executes the script that side_button_script builds and checks what a page sees of a side
 * button's press or release. Each test fills a SideButtonEvent, starting from back_press, and
 * passes the script to run, which puts fake_page in front of it, runs both under node and returns
 * the page's record as JSON. The checks are therefore on the script's effect, not its wording. The
 * command node has to be on the path.
 */
#include "orvix/page/side_button.hpp"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <locale>
#include <nlohmann/json.hpp>
#include <unistd.h>

namespace orvix {
namespace {

using nlohmann::json;

// A fake page: one element under the pointer and the root element, both recording the events
// dispatched on them, and a history that records its steps. `prevented`: the page prevents the
// default of every event; `outside`: the pointer is outside the view, where no element is.
std::string fake_page(bool prevented, bool outside) {
    // The flags become JavaScript constants ahead of the fixed text. The page's window is the
    // global object and refers to itself, which JSON.stringify cannot write, so the record
    // replaces view with the result of a comparison. As in a browser, dispatchEvent returns false
    // when the default was prevented.
    return std::string("'use strict';\nconst prevented = ") + (prevented ? "true" : "false") +
           ", outside = " + (outside ? "true" : "false") + ";\n" + R"(
const seen = { point: null, events: [], history: [] };
globalThis.window = globalThis;
globalThis.MouseEvent = class { constructor(type, init) { this.type = type; this.init = init; } };
function dispatchEvent(event) {
  seen.events.push({ ...event.init, type: event.type, target: this.name,
    view: event.init.view === window });
  return !prevented;
}
const under = { name: 'under the pointer', dispatchEvent };
globalThis.document = {
  documentElement: { name: 'root', dispatchEvent },
  elementFromPoint(x, y) { seen.point = [x, y]; return outside ? null : under; },
};
globalThis.history = {
  back() { seen.history.push('back'); },
  forward() { seen.history.push('forward'); },
};
)";
}

// Runs the script under node after the fake page; what the page saw.
json run(const std::string& script, bool prevented = false, bool outside = false) {
    // The process id keeps test processes that run side by side apart. Calls within one process
    // reuse the name, so they must not overlap.
    const auto file = std::filesystem::temp_directory_path() /
                      ("side_button_test_" + std::to_string(getpid()) + ".js");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before node opens it.
    std::ofstream(file) << fake_page(prevented, outside) << script
                        << "\nprocess.stdout.write(JSON.stringify(seen));\n";
    std::string out;
    if (FILE* node = popen(("node " + file.string()).c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, node)) > 0;) {
            out.append(buffer, n);
        }
        // The output has been read to its end by now, so node cannot be stuck on a full pipe while
        // pclose waits. A script that throws gives a nonzero status here.
        EXPECT_EQ(pclose(node), 0) << script;
    }
    std::filesystem::remove(file);
    // Without exceptions, unreadable output gives a discarded value. The test then fails with that
    // output shown, and the caller gets an empty object, in which "events" has size 0.
    json seen = json::parse(out, nullptr, false);
    if (seen.is_discarded()) {
        ADD_FAILURE() << "node wrote no record: " << out;
        return json::object();
    }
    return seen;
}

// Button 3 has the bit 1 << 3 = 8 in buttons. The coordinates all differ, and fractions and a
// negative one are among them, so that a swapped or rounded field shows.
SideButtonEvent back_press() {
    return {.press = true,
            .button = 3,
            .buttons = 8,
            .detail = 2,
            .x = 12.5,
            .y = 30.25,
            .screen_x = 1012.5,
            .screen_y = -0.75,
            .ctrl = true,
            .meta = false,
            .shift = false,
            .alt = true};
}

TEST(SideButton, PressIsDispatchedWithEveryFieldOnTheElementUnderThePointer) {
    const json event = {{"type", "mousedown"}, {"target", "under the pointer"},
                        {"bubbles", true},     {"cancelable", true},
                        {"composed", true},    {"view", true},
                        {"detail", 2},         {"button", 3},
                        {"buttons", 8},        {"clientX", 12.5},
                        {"clientY", 30.25},    {"screenX", 1012.5},
                        {"screenY", -0.75},    {"movementX", 0},
                        {"movementY", 0},      {"ctrlKey", true},
                        {"metaKey", false},    {"shiftKey", false},
                        {"altKey", true}};
    // The whole record is compared, so an extra event or member fails too. The empty history says
    // that a press alone does not navigate.
    const json expected = {
        {"point", {12.5, 30.25}}, {"events", {event}}, {"history", json::array()}};
    EXPECT_EQ(run(side_button_script(back_press())), expected);
}

TEST(SideButton, ReleaseStepsThroughHistoryUnlessPrevented) {
    struct Case {
        int button;
        bool prevented;
        json history;
    };
    const Case cases[] = {
        {3, false, {"back"}},
        {4, false, {"forward"}},
        {3, true, json::array()},
        {4, true, json::array()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "button " << c.button << " prevented " << c.prevented);
        SideButtonEvent release = back_press();
        release.press = false;
        release.button = c.button;
        release.buttons = 0;
        json seen = run(side_button_script(release), c.prevented);
        ASSERT_EQ(seen["events"].size(), 1u);
        EXPECT_EQ(seen["events"][0]["type"], "mouseup");
        EXPECT_EQ(seen["events"][0]["button"], c.button);
        EXPECT_EQ(seen["events"][0]["buttons"], 0);
        EXPECT_EQ(seen["history"], c.history);
    }
}

TEST(SideButton, ReleaseOutsideTheViewGoesToTheRootElement) {
    SideButtonEvent release = back_press();
    release.press = false;
    // The fake page finds no element because of the flag passed to run, not because of this value;
    // -40 checks that a negative position is passed on as it is.
    release.x = -40;
    json seen = run(side_button_script(release), false, true);
    ASSERT_EQ(seen["events"].size(), 1u);
    EXPECT_EQ(seen["events"][0]["target"], "root");
    EXPECT_EQ(seen["events"][0]["clientX"], -40);
    // The braces make an array of one step, not a plain string.
    EXPECT_EQ(seen["history"], json{"back"});
}

// A locale with a decimal comma and grouped thousands, for the streams made while it is global.
struct CommaPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // Groups of three digits: under this locale a stream writes 12345 as 12.345 and 1234.5 as
    // 1.234,5, neither of which would reach the page as the number meant.
    std::string do_grouping() const override { return "\3"; }
};

TEST(SideButton, NumbersSurviveLocaleAndNonFiniteValues) {
    // The new locale owns the facet, so the bare new needs no delete. The former global locale is
    // kept to be put back once the script is built.
    const std::locale before =
        std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
    SideButtonEvent event = back_press();
    event.x = 1234.5;
    // The sum is 0.30000000000000004, which takes 17 significant digits to come back as the same
    // double.
    event.y = 0.1 + 0.2;
    event.screen_x = std::numeric_limits<double>::quiet_NaN();
    event.screen_y = -std::numeric_limits<double>::infinity();
    event.detail = 12345;
    const std::string script = side_button_script(event);
    std::locale::global(before);

    json seen = run(script);
    ASSERT_EQ(seen["events"].size(), 1u) << script;
    const json& fields = seen["events"][0];
    EXPECT_EQ(fields["clientX"], 1234.5);
    EXPECT_EQ(fields["clientY"], 0.1 + 0.2) << "written exactly";
    // JSON.stringify writes NaN and infinities as null, so a 0 here means that the script itself
    // carried a finite number.
    EXPECT_EQ(fields["screenX"], 0);
    EXPECT_EQ(fields["screenY"], 0);
    EXPECT_EQ(fields["detail"], 12345);
}

} // namespace
} // namespace orvix
