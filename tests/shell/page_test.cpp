/*
 * Runs script inside a real page and checks what the shell gives it: the injected globals, the
 * answers of the page's scheme, local storage, and an input count kept out of the page's reach.
 * The fixture opens a new window for each test on a shell the suite shares. Scripts go through
 * eval, which runs the shell's loop until the result is back as JSON. A failed evaluation comes
 * back as an object with an "error" key, so it matches none of the expected values.
 */
#include "web_view.hpp"

namespace orvix::testing {
namespace {

TEST_F(WebViewTest, PageComesFromThePageOriginWithTheInjectedGlobals) {
    EXPECT_EQ(eval("return {"
                   " href: location.href, title: document.title, secure: isSecureContext,"
                   " isOrvix: window.isOrvix, plugins: __ORVIX_INTERNALS__.plugins,"
                   " metadata: __ORVIX_INTERNALS__.metadata };"),
              (json{{"href", "orvix://localhost"},
                    {"title", "Kāvo"},
                    {"secure", true},
                    {"isOrvix", true},
                    {"plugins", json::object()},
                    {"metadata",
                     {{"currentWindow", {{"label", "main"}}},
                      {"currentWebview", {{"label", "main"}}}}}}));
}

TEST_F(WebViewTest, PageCannotReplaceTheInjectedGlobals) {
    // An attempt may throw or be silently ignored, and both are fine, so the catch is empty and
    // only the state afterwards counts. Comparing with === also catches a replacement that has
    // equal content. Object.keys lists enumerable properties only, so isOrvix must exist without
    // being listed.
    EXPECT_EQ(eval("const internals = window.__ORVIX_INTERNALS__;"
                   "const metadata = internals.metadata;"
                   "const attempts = ["
                   "  () => { window.__ORVIX_INTERNALS__ = {}; },"
                   "  () => { delete window.__ORVIX_INTERNALS__; },"
                   "  () => Object.defineProperty(window, '__ORVIX_INTERNALS__', { value: 1 }),"
                   "  () => { internals.metadata = {}; },"
                   "  () => { delete internals.metadata; },"
                   "  () => { window.isOrvix = false; },"
                   "  () => { delete window.isOrvix; },"
                   "];"
                   "for (const attempt of attempts) { try { attempt(); } catch (e) {} }"
                   "return window.__ORVIX_INTERNALS__ === internals &&"
                   "  internals.metadata === metadata && window.isOrvix === true &&"
                   "  Object.keys(window).indexOf('isOrvix') === -1;"),
              true);
}

// The shell's count of the input the page has seen lives in a script world of its own: the
// page neither sees it nor moves it with events of its own making.
TEST_F(WebViewTest, PageCanNeitherReadNorFakeTheShellsInputCount) {
    // An event sent to the body bubbles through document to window, so a listener on any of them
    // would be reached. typeof gives "undefined" for an undeclared name, where reading it would
    // throw.
    EXPECT_EQ(eval("for (const target of [window, document, document.body]) {"
                   "  target.dispatchEvent(new MouseEvent('mouseup', { bubbles: true }));"
                   "  target.dispatchEvent(new KeyboardEvent('keydown', { bubbles: true }));"
                   "}"
                   "return typeof __ORVIX_INPUT_SEEN__;"),
              "undefined");
    EXPECT_EQ(input_seen(), 0); // a count, and none of the page's events in it
    EXPECT_EQ(window_->handed_input(), 0U);
}

TEST_F(WebViewTest, PageSchemeAnswersFetchesWithItsHeaders) {
    // The second path has an escaped hyphen, a trailing slash, a query and a fragment, and must
    // still find the same font.
    const json answers = eval(R"(
        const answers = {};
        for (const path of ['/Rubik-Light.woff2', '/Rubik%2DLight.woff2/?a=1#b', '/nothing']) {
            const r = await fetch(path);
            const body = await r.arrayBuffer();
            answers[path] = { status: r.status, type: r.headers.get('Content-Type'),
                origin: r.headers.get('Access-Control-Allow-Origin'),
                policy: r.headers.get('Content-Security-Policy'), size: body.byteLength };
        }
        return answers;)");
    // The size is copied from the first answer, so comparing that answer proves nothing about it;
    // the 10000 byte floor does, and the second answer must then match it. A null policy means the
    // header is absent.
    const json font = {{"status", 200},
                       {"type", "application/font-woff"},
                       {"origin", "orvix://localhost"},
                       {"policy", nullptr},
                       {"size", answers["/Rubik-Light.woff2"]["size"]}};
    EXPECT_GT(font["size"].get<int>(), 10000);
    EXPECT_EQ(answers["/Rubik-Light.woff2"], font);
    EXPECT_EQ(answers["/Rubik%2DLight.woff2/?a=1#b"], font);
    // An unknown path gets an HTML page with status 200, not a 404, so only the type tells it from
    // the font.
    EXPECT_EQ(answers["/nothing"]["status"], 200);
    EXPECT_EQ(answers["/nothing"]["type"], "text/html");
    EXPECT_EQ(answers["/nothing"]["origin"], "orvix://localhost");
}

TEST_F(WebViewTest, LocalStorageWorksOnThePageOrigin) {
    // Storage keeps strings, so the answer is "42" and not a number.
    EXPECT_EQ(eval("localStorage.setItem('probe', '42'); return localStorage.getItem('probe');"),
              "42");
}

} // namespace
} // namespace orvix::testing
