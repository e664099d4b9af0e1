// The opener in a real web view: the link-click interception, the page's `opener` member, and
// the permission and scope checks in front of its commands. A fake default handler on PATH
// records what would have been opened.

#include "../unit/fake_launcher.hpp"
#include "web_view.hpp"

#include <algorithm>

namespace orvix::testing {
namespace {

using Calls = std::vector<FakeLauncher::Call>;

// The launcher is a member, so each test has its own, made before SetUp opens the window and
// destroyed after TearDown has closed it, while the shell is shared by the suite.
class OpenerTest : public WebViewTest {
  protected:
    // The calls once there are `count`, checked again a little later for any extra one; sorted,
    // since the workers may start them in any order.
    Calls settled_calls(std::size_t count) {
        launcher_.wait_for_calls(count);
        // Without this pause a surplus launch just after the expected ones would be missed, and a
        // test expecting two calls could pass with three.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        Calls calls = launcher_.calls();
        // Expected lists must therefore be written in ascending order: https, then mailto, then
        // tel.
        std::ranges::sort(calls);
        return calls;
    }

    FakeLauncher launcher_;
};

TEST_F(OpenerTest, LinkClicksThatWouldOpenANewContextGoToTheDefaultHandler) {
    // The page's own listener on the window comes after the shell's: it sees whether the click
    // was taken, and keeps every click from leaving the page.
    ASSERT_EQ(eval(R"(
        document.body.insertAdjacentHTML('beforeend',
          '<a id="blank" target="_blank" href="https://example.com/a b?x=1">blank</a>' +
          '<a id="plain" href="https://example.com/plain">plain</a>' +
          '<a id="file" target="_blank" href="file:///etc/passwd">file</a>' +
          '<a id="script" target="_blank" href="javascript:void 0">script</a>' +
          '<a id="none" target="_blank">no href</a>' +
          '<a target="_blank" href="mailto:someone@example.com"><span id="inside">mail</span></a>' +
          '<a id="tel" href="tel:+37120000000">tel</a>');
        window.taken = [];
        window.addEventListener('click', (event) => {
          taken.push(event.defaultPrevented);
          event.preventDefault();
        });
        return true;)"),
              true);
    struct Case {
        const char* id;
        const char* options; // MouseEvent options besides bubbles, cancelable and composed
        bool taken;
    };
    // A target=_blank link is taken on a bare left click, while a plain one needs ctrl or shift.
    // In the last case the click lands on a span, so the link has to be found from an element
    // inside it. Four cases are taken, which gives the four launches expected below.
    const Case cases[] = {
        {"blank", "{}", true},
        {"plain", "{}", false},
        {"plain", "{ ctrlKey: true }", true},
        {"tel", "{ shiftKey: true }", true},
        {"plain", "{ ctrlKey: true, metaKey: true }", false},
        {"blank", "{ altKey: true }", false},
        {"blank", "{ button: 1 }", false},
        {"file", "{}", false},
        {"script", "{}", false},
        {"none", "{}", false},
        {"inside", "{}", true},
    };
    for (const Case& c : cases) {
        // dispatchEvent runs the listeners before it returns, so the popped value belongs to this
        // click and the array is empty again for the next case.
        EXPECT_EQ(eval("document.getElementById('" + std::string(c.id) +
                       "').dispatchEvent(new MouseEvent('click', Object.assign("
                       "{ bubbles: true, cancelable: true, composed: true }, " +
                       c.options +
                       ")));"
                       "return taken.pop();"),
                  c.taken)
            << c.id << " " << c.options;
    }
    // The space in the blank link's address arrives as %20, the form a parsed URL takes; a string
    // passed to openUrl keeps its space, as the commands test shows.
    EXPECT_EQ(settled_calls(4), (Calls{{"https://example.com/a%20b?x=1"},
                                       {"https://example.com/plain"},
                                       {"mailto:someone@example.com"},
                                       {"tel:+37120000000"}}));
}

TEST_F(OpenerTest, ATakenLinkLeavesThePageWhereItIs) {
    // The marker on window would be lost if the document were replaced, and the wait gives a
    // navigation time to happen before both values are read.
    EXPECT_EQ(eval(R"(
        window.stillHere = true;
        const before = location.href;
        document.body.insertAdjacentHTML('beforeend',
          '<a id="away" target="_blank" href="https://example.com/away">away</a>');
        document.getElementById('away').click();
        await new Promise((resolve) => setTimeout(resolve, 300));
        return [window.stillHere === true, location.href === before];)"),
              (json{true, true}));
    EXPECT_EQ(launcher_.wait_for_calls(1), (Calls{{"https://example.com/away"}}));
}

TEST_F(OpenerTest, ThePublicObjectHasAReadOnlyOpener) {
    // A write to a read-only property throws in strict code and is silently ignored otherwise, so
    // each attempt has its own try and the outcome is read afterwards. Had null been stored,
    // typeof would give 'object'.
    EXPECT_EQ(eval(R"(
        const api = window.__ORVIX__;
        const opener = api.opener;
        try { api.opener = {}; } catch (e) {}
        try { opener.openUrl = null; } catch (e) {}
        return [typeof opener.openUrl, typeof opener.openPath, typeof opener.revealItemInDir,
                api.opener === opener, typeof opener.openUrl];)"),
              (json{"function", "function", "function", true, "function"}));
}

TEST_F(OpenerTest, CommandsAnswerAsThePermissionsAndTheScopeSay) {
    // JavaScript expressions whose promises are awaited.
    struct Case {
        std::string call;
        // JSON cannot carry undefined, so the script sends the word instead, which keeps it
        // distinct from null.
        json expected; // {"ok": ..., "value": ...}; an undefined value as "undefined"
    };
    const auto ok = [](json value) { return json{{"ok", true}, {"value", std::move(value)}}; };
    const auto err = [](std::string message) {
        return json{{"ok", false}, {"value", std::move(message)}};
    };
    const std::string invoke = "window.__ORVIX_INTERNALS__.invoke";
    const std::string opener = "window.__ORVIX__.opener";
    // The raw call resolves to null where the opener's method resolves to undefined. open_path is
    // refused as a command through both routes, whereas open_url is permitted but turns down a
    // file URL or a named program. In the last case '/' exists, yet one missing path fails the
    // whole list.
    const Case cases[] = {
        {opener + ".openUrl('https://example.com/from page')", ok("undefined")},
        {invoke + "('plugin:opener|open_url', { url: 'mailto:a@example.com' })", ok(nullptr)},
        {invoke + "('plugin:opener|open_path', { path: '/tmp' })",
         err("Command plugin:opener|open_path not allowed by ACL")},
        {opener + ".openPath('/tmp')", err("Command plugin:opener|open_path not allowed by ACL")},
        {opener + ".openUrl('file:///etc/passwd')",
         err("Not allowed to open url file:///etc/passwd")},
        {opener + ".openUrl('https://example.com', 'firefox')",
         err("Not allowed to open url https://example.com with firefox")},
        {invoke + "('plugin:opener|open_url', {})",
         err("invalid args `url` for command `open_url`: "
             "command open_url missing required key url")},
        {opener + ".revealItemInDir('/no/such/orvix/item')",
         err("No such file or directory (os error 2)")},
        {opener + ".revealItemInDir(['/', '/no/such/orvix/item'])",
         err("No such file or directory (os error 2)")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eval("try { const value = await " + c.call +
                       "; return { ok: true, value: value === undefined ? 'undefined' : value };"
                       " } catch (e) { return { ok: false, value: e }; }"),
                  c.expected)
            << c.call;
    }
    // A refused call that still reached the handler would show up here as a third entry.
    EXPECT_EQ(settled_calls(2),
              (Calls{{"https://example.com/from page"}, {"mailto:a@example.com"}}));
}

} // namespace
} // namespace orvix::testing
