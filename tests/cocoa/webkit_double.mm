// WebKit's classes as the macOS backend uses them, standing in where WebKit does not exist.
// Nothing is shown or run: the web view records what it is asked, and the test plays the
// page through doubles.hpp. The classes the backend only creates are clusters: their alloc
// hands out a subclass that keeps state (GNUstep's runtime has no instance variables outside
// the interface, and the interface is Apple's).

#include "doubles.hpp"

#include <map>

@interface DoubleContentWorld : WKContentWorld {
    NSString* _name;
}
- (instancetype)initWithName:(NSString*)name;
- (NSString*)name;
@end

@interface DoubleUserScript : WKUserScript {
    NSString* _source;
    WKContentWorld* _world;
}
- (NSString*)source;
- (WKContentWorld*)world;
@end

@interface DoubleContentController : WKUserContentController {
    NSMutableArray* _scripts;
    NSMutableDictionary* _handlers;
}
- (NSArray*)scripts;
- (id<WKScriptMessageHandlerWithReply>)handlerNamed:(NSString*)name;
@end

@interface DoubleConfiguration : WKWebViewConfiguration {
    WKUserContentController* _controller;
    WKWebsiteDataStore* _store;
    NSMutableDictionary* _schemeHandlers;
}
- (DoubleContentController*)controller;
- (id<WKURLSchemeHandler>)handlerForScheme:(NSString*)scheme;
@end

// The frame a message comes from: the page itself or a frame inside it, at its address.
@interface DoubleFrameInfo : WKFrameInfo {
    BOOL _main;
    NSURLRequest* _request;
}
- (instancetype)initWithURL:(NSURL*)url main:(BOOL)main;
@end

@interface DoubleScriptMessage : WKScriptMessage {
    id _body;
    WKFrameInfo* _frame;
}
- (instancetype)initWithBody:(id)body frame:(WKFrameInfo*)frame;
@end

namespace {

// The web view's state, kept beside it: the backend subclasses WKWebView as Apple declares
// it, without instance variables.
struct WebViewState {
    DoubleConfiguration* configuration = nil;
    NSColor* under_page_background = nil;
    id<WKNavigationDelegate> navigation_delegate = nil; // not retained, as in WebKit
    NSURL* url = nil;
    doubles::WebViewRecord record;
};

int store_clears = 0;

std::map<const void*, WebViewState>& states() {
    static std::map<const void*, WebViewState> all;
    return all;
}

} // namespace

@implementation WKNavigation
@end

// Where a script runs, as the record names it: "page", or a named world's name.
static std::string world_name(WKContentWorld* world) {
    return [world isKindOfClass:[DoubleContentWorld class]]
               ? [[static_cast<DoubleContentWorld*>(world) name] UTF8String]
               : "page";
}

@implementation WKContentWorld
+ (WKContentWorld*)pageWorld {
    static WKContentWorld* world = [[WKContentWorld alloc] init];
    return world;
}
// One world by each name, as WebKit keeps them.
+ (WKContentWorld*)worldWithName:(NSString*)name {
    static NSMutableDictionary* worlds = [[NSMutableDictionary alloc] init];
    WKContentWorld* world = [worlds objectForKey:name];
    if (world == nil) {
        world = [[[DoubleContentWorld alloc] initWithName:name] autorelease];
        [worlds setObject:world forKey:name];
    }
    return world;
}
@end

@implementation DoubleContentWorld
- (instancetype)initWithName:(NSString*)name {
    if ((self = [super init])) {
        _name = [name copy];
    }
    return self;
}
- (void)dealloc {
    [_name release];
    [super dealloc];
}
- (NSString*)name {
    return _name;
}
@end

@implementation WKFrameInfo
- (id)copyWithZone:(NSZone*)zone {
    (void)zone;
    return [self retain];
}
- (BOOL)isMainFrame {
    return NO;
}
- (NSURLRequest*)request {
    return nil;
}
@end

@implementation DoubleFrameInfo
- (instancetype)initWithURL:(NSURL*)url main:(BOOL)main {
    if ((self = [super init])) {
        _main = main;
        _request = [[NSURLRequest alloc] initWithURL:url];
    }
    return self;
}
- (void)dealloc {
    [_request release];
    [super dealloc];
}
- (BOOL)isMainFrame {
    return _main;
}
- (NSURLRequest*)request {
    return _request;
}
@end

@implementation WKUserScript
+ (id)allocWithZone:(NSZone*)zone {
    return self == [WKUserScript class] ? [DoubleUserScript allocWithZone:zone]
                                        : [super allocWithZone:zone];
}
- (instancetype)initWithSource:(NSString*)source
                 injectionTime:(WKUserScriptInjectionTime)injectionTime
              forMainFrameOnly:(BOOL)forMainFrameOnly {
    (void)source;
    (void)injectionTime;
    (void)forMainFrameOnly;
    return [super init];
}
- (instancetype)initWithSource:(NSString*)source
                 injectionTime:(WKUserScriptInjectionTime)injectionTime
              forMainFrameOnly:(BOOL)forMainFrameOnly
                inContentWorld:(WKContentWorld*)contentWorld {
    (void)contentWorld;
    return [self initWithSource:source
                  injectionTime:injectionTime
               forMainFrameOnly:forMainFrameOnly];
}
- (id)copyWithZone:(NSZone*)zone {
    (void)zone;
    return [self retain];
}
@end

@implementation DoubleUserScript
- (instancetype)initWithSource:(NSString*)source
                 injectionTime:(WKUserScriptInjectionTime)injectionTime
              forMainFrameOnly:(BOOL)forMainFrameOnly {
    if ((self = [super initWithSource:source
                        injectionTime:injectionTime
                     forMainFrameOnly:forMainFrameOnly])) {
        _source = [source copy];
        _world = [[WKContentWorld pageWorld] retain];
    }
    return self;
}
- (instancetype)initWithSource:(NSString*)source
                 injectionTime:(WKUserScriptInjectionTime)injectionTime
              forMainFrameOnly:(BOOL)forMainFrameOnly
                inContentWorld:(WKContentWorld*)contentWorld {
    if ((self = [self initWithSource:source
                       injectionTime:injectionTime
                    forMainFrameOnly:forMainFrameOnly])) {
        [contentWorld retain];
        [_world release];
        _world = contentWorld;
    }
    return self;
}
- (void)dealloc {
    [_source release];
    [_world release];
    [super dealloc];
}
- (NSString*)source {
    return _source;
}
- (WKContentWorld*)world {
    return _world;
}
@end

@implementation WKScriptMessage
- (id)body {
    return nil;
}
- (WKFrameInfo*)frameInfo {
    return nil;
}
@end

@implementation DoubleScriptMessage
- (instancetype)initWithBody:(id)body frame:(WKFrameInfo*)frame {
    if ((self = [super init])) {
        _body = [body retain];
        _frame = [frame retain];
    }
    return self;
}
- (void)dealloc {
    [_body release];
    [_frame release];
    [super dealloc];
}
- (WKFrameInfo*)frameInfo {
    return _frame;
}
- (id)body {
    return _body;
}
@end

@implementation WKUserContentController
+ (id)allocWithZone:(NSZone*)zone {
    return self == [WKUserContentController class] ? [DoubleContentController allocWithZone:zone]
                                                   : [super allocWithZone:zone];
}
- (void)addUserScript:(WKUserScript*)userScript {
    (void)userScript;
}
- (void)addScriptMessageHandlerWithReply:(id<WKScriptMessageHandlerWithReply>)handler
                            contentWorld:(WKContentWorld*)contentWorld
                                    name:(NSString*)name {
    (void)handler;
    (void)contentWorld;
    (void)name;
}
- (void)removeScriptMessageHandlerForName:(NSString*)name
                             contentWorld:(WKContentWorld*)contentWorld {
    (void)name;
    (void)contentWorld;
}
@end

// Keeps its scripts and, as WebKit does, a strong reference to each message handler.
@implementation DoubleContentController
- (instancetype)init {
    if ((self = [super init])) {
        _scripts = [[NSMutableArray alloc] init];
        _handlers = [[NSMutableDictionary alloc] init];
    }
    return self;
}
- (void)dealloc {
    [_scripts release];
    [_handlers release];
    [super dealloc];
}
- (void)addUserScript:(WKUserScript*)userScript {
    [_scripts addObject:userScript];
}
- (void)addScriptMessageHandlerWithReply:(id<WKScriptMessageHandlerWithReply>)handler
                            contentWorld:(WKContentWorld*)contentWorld
                                    name:(NSString*)name {
    (void)contentWorld;
    [_handlers setObject:handler forKey:name];
}
- (void)removeScriptMessageHandlerForName:(NSString*)name
                             contentWorld:(WKContentWorld*)contentWorld {
    (void)contentWorld;
    [_handlers removeObjectForKey:name];
}
- (NSArray*)scripts {
    return _scripts;
}
- (id<WKScriptMessageHandlerWithReply>)handlerNamed:(NSString*)name {
    return [_handlers objectForKey:name];
}
@end

@implementation WKWebsiteDataStore
+ (WKWebsiteDataStore*)defaultDataStore {
    static WKWebsiteDataStore* store = [[WKWebsiteDataStore alloc] init];
    return store;
}
+ (WKWebsiteDataStore*)nonPersistentDataStore {
    return [[[WKWebsiteDataStore alloc] init] autorelease];
}
+ (NSSet<NSString*>*)allWebsiteDataTypes {
    return [NSSet setWithObject:@"WKWebsiteDataTypeLocalStorage"];
}
- (void)removeDataOfTypes:(NSSet<NSString*>*)dataTypes
            modifiedSince:(NSDate*)date
        completionHandler:(void (^)(void))completionHandler {
    (void)date;
    if ([dataTypes count] > 0) {
        ++store_clears;
    }
    completionHandler();
}
@end

@implementation WKWebViewConfiguration
+ (id)allocWithZone:(NSZone*)zone {
    return self == [WKWebViewConfiguration class] ? [DoubleConfiguration allocWithZone:zone]
                                                  : [super allocWithZone:zone];
}
- (id)copyWithZone:(NSZone*)zone {
    (void)zone;
    return [self retain];
}
- (void)setUserContentController:(WKUserContentController*)userContentController {
    (void)userContentController;
}
- (void)setWebsiteDataStore:(WKWebsiteDataStore*)websiteDataStore {
    (void)websiteDataStore;
}
- (WKWebsiteDataStore*)websiteDataStore {
    return [WKWebsiteDataStore defaultDataStore];
}
- (void)setURLSchemeHandler:(id<WKURLSchemeHandler>)urlSchemeHandler
               forURLScheme:(NSString*)urlScheme {
    (void)urlSchemeHandler;
    (void)urlScheme;
}
@end

// Keeps its parts, and each scheme's handler with a strong reference, as WebKit does.
@implementation DoubleConfiguration
- (instancetype)init {
    if ((self = [super init])) {
        _schemeHandlers = [[NSMutableDictionary alloc] init];
    }
    return self;
}
- (void)dealloc {
    [_controller release];
    [_store release];
    [_schemeHandlers release];
    [super dealloc];
}
- (void)setUserContentController:(WKUserContentController*)userContentController {
    [userContentController retain];
    [_controller release];
    _controller = userContentController;
}
- (void)setWebsiteDataStore:(WKWebsiteDataStore*)websiteDataStore {
    [websiteDataStore retain];
    [_store release];
    _store = websiteDataStore;
}
- (WKWebsiteDataStore*)websiteDataStore {
    return _store != nil ? _store : [WKWebsiteDataStore defaultDataStore];
}
- (void)setURLSchemeHandler:(id<WKURLSchemeHandler>)urlSchemeHandler
               forURLScheme:(NSString*)urlScheme {
    [_schemeHandlers setObject:urlSchemeHandler forKey:urlScheme];
}
- (DoubleContentController*)controller {
    return static_cast<DoubleContentController*>(_controller);
}
- (id<WKURLSchemeHandler>)handlerForScheme:(NSString*)scheme {
    return [_schemeHandlers objectForKey:scheme];
}
@end

@implementation WKWebView
- (instancetype)initWithFrame:(NSRect)frame configuration:(WKWebViewConfiguration*)configuration {
    if ((self = [super initWithFrame:frame])) {
        states()[self].configuration =
            static_cast<DoubleConfiguration*>([configuration copyWithZone:nullptr]);
    }
    return self;
}
// WebKit's member behind the key drawsBackground, which key-value coding finds.
- (void)_setDrawsBackground:(BOOL)drawsBackground {
    states()[self].record.draws_background = drawsBackground == YES;
}
- (void)dealloc {
    const auto found = states().find(self);
    if (found != states().end()) {
        [found->second.configuration release];
        [found->second.url release];
        [found->second.under_page_background release];
        states().erase(found);
    }
    [super dealloc];
}
- (BOOL)acceptsFirstResponder {
    return YES;
}
// WebKit takes a link or a file dropped on the view, and loads it in the main frame.
- (NSDragOperation)draggingEntered:(id<NSDraggingInfo>)sender {
    (void)sender;
    return NSDragOperationCopy;
}
- (NSDragOperation)draggingUpdated:(id<NSDraggingInfo>)sender {
    (void)sender;
    return NSDragOperationCopy;
}
- (BOOL)performDragOperation:(id<NSDraggingInfo>)sender {
    (void)sender;
    states()[self].record.drops_taken += 1;
    return YES;
}
- (void)setNavigationDelegate:(id<WKNavigationDelegate>)navigationDelegate {
    states()[self].navigation_delegate = navigationDelegate;
}
- (NSURL*)URL {
    return states()[self].url;
}
- (NSColor*)underPageBackgroundColor {
    return states()[self].under_page_background;
}
- (void)setUnderPageBackgroundColor:(NSColor*)color {
    [states()[self].under_page_background release];
    states()[self].under_page_background = [color retain];
}
- (WKWebViewConfiguration*)configuration {
    return [[states()[self].configuration retain] autorelease];
}
- (CGFloat)pageZoom {
    return states()[self].record.page_zoom;
}
- (void)setPageZoom:(CGFloat)pageZoom {
    states()[self].record.page_zoom = pageZoom;
}
- (WKNavigation*)loadRequest:(NSURLRequest*)request {
    WebViewState& state = states()[self];
    [state.url release];
    state.url = [[request URL] retain];
    state.record.loaded_url = [[state.url absoluteString] UTF8String];
    return [[[WKNavigation alloc] init] autorelease];
}
- (WKNavigation*)reload {
    ++states()[self].record.reloads;
    return [[[WKNavigation alloc] init] autorelease];
}
// Only a development build makes a view inspectable; the windows run here are shipped ones.
- (void)setInspectable:(BOOL)inspectable {
    (void)inspectable;
}
- (void)evaluateJavaScript:(NSString*)javaScriptString
         completionHandler:(void (^)(id result, NSError* error))completionHandler {
    (void)completionHandler;
    states()[self].record.scripts.push_back([javaScriptString UTF8String]);
}
- (void)callAsyncJavaScript:(NSString*)functionBody
                  arguments:(NSDictionary<NSString*, id>*)arguments
                    inFrame:(WKFrameInfo*)frame
             inContentWorld:(WKContentWorld*)contentWorld
          completionHandler:(void (^)(id result, NSError* error))completionHandler {
    (void)arguments;
    (void)frame;
    (void)completionHandler;
    states()[self].record.calls.push_back([functionBody UTF8String]);
    states()[self].record.call_worlds.push_back(world_name(contentWorld));
}
- (NSPrintOperation*)printOperationWithPrintInfo:(NSPrintInfo*)printInfo {
    return [NSPrintOperation printOperationWithView:self printInfo:printInfo];
}
@end

@implementation DoubleSchemeTask
- (instancetype)initWithURL:(NSURL*)url {
    if ((self = [super init])) {
        _request = [[NSURLRequest alloc] initWithURL:url];
        _body = [[NSMutableData alloc] init];
    }
    return self;
}
- (void)dealloc {
    [_request release];
    [_response release];
    [_body release];
    [_error release];
    [super dealloc];
}
- (NSURLRequest*)request {
    return _request;
}
- (void)didReceiveResponse:(NSURLResponse*)response {
    [response retain];
    [_response release];
    _response = response;
}
- (void)didReceiveData:(NSData*)data {
    [_body appendData:data];
}
- (void)didFinish {
    ++_finished;
}
- (void)didFailWithError:(NSError*)error {
    [error retain];
    [_error release];
    _error = error;
}
- (NSURLResponse*)response {
    return _response;
}
- (NSData*)body {
    return _body;
}
- (NSError*)error {
    return _error;
}
- (int)finished {
    return _finished;
}
@end

namespace doubles {

int data_store_clears() {
    return store_clears;
}

WebViewRecord record(WKWebView* view) {
    WebViewRecord copy = states()[view].record;
    for (WKUserScript* script in [[states()[view].configuration controller] scripts]) {
        const auto* kept = static_cast<DoubleUserScript*>(script);
        const std::string world = world_name([kept world]);
        (world == "page" ? copy.user_scripts : copy.world_scripts[world])
            .push_back([[kept source] UTF8String]);
    }
    return copy;
}

void post_message(WKWebView* view, NSString* name, id body,
                  std::function<void(id reply, NSString* error)> replied, const Frame& from) {
    DoubleContentController* controller = [states()[view].configuration controller];
    id<WKScriptMessageHandlerWithReply> handler = [controller handlerNamed:name];
    NSURL* address = from.url != nil ? [NSURL URLWithString:from.url] : [view URL];
    DoubleFrameInfo* frame = [[[DoubleFrameInfo alloc] initWithURL:address
                                                              main:from.main] autorelease];
    DoubleScriptMessage* message = [[[DoubleScriptMessage alloc] initWithBody:body
                                                                        frame:frame] autorelease];
    [handler userContentController:controller
           didReceiveScriptMessage:message
                      replyHandler:^(id reply, NSString* error) {
                        replied(reply, error);
                      }];
}

bool request_page(WKWebView* view, DoubleSchemeTask* task) {
    id<WKURLSchemeHandler> handler =
        [states()[view].configuration handlerForScheme:[[[task request] URL] scheme]];
    if (handler == nil) {
        return false;
    }
    [handler webView:view startURLSchemeTask:task];
    return true;
}

void finish_navigation(WKWebView* view) {
    id<WKNavigationDelegate> delegate = states()[view].navigation_delegate;
    if ([delegate respondsToSelector:@selector(webView:didFinishNavigation:)]) {
        [delegate webView:view didFinishNavigation:nil];
    }
}

void commit_navigation(WKWebView* view) {
    id<WKNavigationDelegate> delegate = states()[view].navigation_delegate;
    if ([delegate respondsToSelector:@selector(webView:didCommitNavigation:)]) {
        [delegate webView:view didCommitNavigation:nil];
    }
}

void start_navigation(WKWebView* view) {
    id<WKNavigationDelegate> delegate = states()[view].navigation_delegate;
    if ([delegate respondsToSelector:@selector(webView:didStartProvisionalNavigation:)]) {
        [delegate webView:view didStartProvisionalNavigation:nil];
    }
}

} // namespace doubles
