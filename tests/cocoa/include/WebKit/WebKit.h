// The part of WebKit's public Objective-C interface that the macOS backend uses, with the
// names, types, nullability and availability of Apple's SDK (its properties written as their
// accessor methods), for checking the backend's sources where no WebKit exists: GNUstep on
// Linux. Never used on Apple platforms, where the real framework is. Declarations only: the
// GNUstep run of the backend links a stand-in of its own (tests/cocoa/webkit_double.mm).

#pragma once

#include "apple_availability.h"

#import <AppKit/AppKit.h>

// Up to the matching end macro, a pointer without its own marker is nonnull, so a new declaration
// must mark each pointer that may be nil.
NS_ASSUME_NONNULL_BEGIN

@class WKWebView;
// Declared ahead because the reply handler protocol names the controller, and the controller's
// interface in turn takes that protocol.
@class WKUserContentController;

typedef NS_ENUM(NSInteger, WKUserScriptInjectionTime) {
    // Without explicit values the constants count from 0, so their order matters: document start
    // is 0 and document end is 1.
    WKUserScriptInjectionTimeAtDocumentStart,
    WKUserScriptInjectionTimeAtDocumentEnd
};

// It has no members here, so the backend can only pass along or compare what a load or reload
// returns.
@interface WKNavigation : NSObject
@end

API_AVAILABLE(macos(11.0))
@interface WKContentWorld : NSObject
+ (WKContentWorld*)pageWorld;
+ (WKContentWorld*)worldWithName:(NSString*)name;
@end

@interface WKFrameInfo : NSObject <NSCopying>
- (BOOL)isMainFrame;
- (NSURLRequest*)request;
@end

typedef NS_ENUM(NSInteger, WKNavigationActionPolicy) {
    // This is 0, so a zero-initialised policy refuses the navigation.
    WKNavigationActionPolicyCancel,
    WKNavigationActionPolicyAllow,
};

// The target frame is nil when a navigation asks for a new window. Sending isMainFrame to nil
// gives NO, so that test alone cannot tell a new window from a subframe.
@interface WKNavigationAction : NSObject
- (nullable WKFrameInfo*)targetFrame;
- (NSURLRequest*)request;
@end

@interface WKUserScript : NSObject <NSCopying>
- (instancetype)initWithSource:(NSString*)source
                 injectionTime:(WKUserScriptInjectionTime)injectionTime
              forMainFrameOnly:(BOOL)forMainFrameOnly;
- (instancetype)initWithSource:(NSString*)source
                 injectionTime:(WKUserScriptInjectionTime)injectionTime
              forMainFrameOnly:(BOOL)forMainFrameOnly
                inContentWorld:(WKContentWorld*)contentWorld API_AVAILABLE(macos(11.0));
// Only the initializer that takes a world needs macOS 11; the shorter one puts the script in the
// page's own world.
@end

@interface WKScriptMessage : NSObject
- (id)body;
- (WKFrameInfo*)frameInfo;
// The body's class follows what the page posted, such as NSString, NSNumber or NSDictionary, so it
// has to be checked before use.
@end

API_AVAILABLE(macos(11.0))
@protocol WKScriptMessageHandlerWithReply <NSObject>
- (void)userContentController:(WKUserContentController*)userContentController
      didReceiveScriptMessage:(WKScriptMessage*)message
                 replyHandler:
                     (void (^)(id _Nullable reply, NSString* _Nullable errorMessage))replyHandler;
// The reply handler settles the page's promise: a non-nil error message rejects it, otherwise the
// reply resolves it. A handler that answers after returning has to keep a copy of the block.
@end

@interface WKUserContentController : NSObject
- (void)addUserScript:(WKUserScript*)userScript;
- (void)addScriptMessageHandlerWithReply:
            (id<WKScriptMessageHandlerWithReply>)scriptMessageHandlerWithReply
                            contentWorld:(WKContentWorld*)contentWorld
                                    name:(NSString*)name API_AVAILABLE(macos(11.0));
- (void)removeScriptMessageHandlerForName:(NSString*)name
                             contentWorld:(WKContentWorld*)contentWorld API_AVAILABLE(macos(11.0));
// Removal needs the same name and world as the registration. The controller retains its handlers,
// so one that owns the web view forms a cycle until it is removed.
@end

API_AVAILABLE(macos(10.13))
@protocol WKURLSchemeTask <NSObject>
- (NSURLRequest*)request;
- (void)didReceiveResponse:(NSURLResponse*)response;
- (void)didReceiveData:(NSData*)data;
- (void)didFinish;
- (void)didFailWithError:(NSError*)error;
// Calls go in order: the response, any data in one or more pieces, then didFinish. An error ends
// the task instead, and WebKit raises an exception on calls after either end.
@end

API_AVAILABLE(macos(10.13))
@protocol WKURLSchemeHandler <NSObject>
- (void)webView:(WKWebView*)webView startURLSchemeTask:(id<WKURLSchemeTask>)urlSchemeTask;
- (void)webView:(WKWebView*)webView stopURLSchemeTask:(id<WKURLSchemeTask>)urlSchemeTask;
// Once a task is stopped, nothing more may be sent to it, so a handler that answers later must
// remember which tasks were stopped.
@end

API_AVAILABLE(macos(10.11))
@interface WKWebsiteDataStore : NSObject
+ (WKWebsiteDataStore*)defaultDataStore;
+ (WKWebsiteDataStore*)nonPersistentDataStore;
+ (NSSet<NSString*>*)allWebsiteDataTypes API_AVAILABLE(macos(10.11));
- (void)removeDataOfTypes:(NSSet<NSString*>*)dataTypes
            modifiedSince:(NSDate*)date
        completionHandler:(void (^)(void))completionHandler API_AVAILABLE(macos(10.11));
@end

@interface WKWebViewConfiguration : NSObject <NSCopying>
- (void)setUserContentController:(WKUserContentController*)userContentController;
- (void)setWebsiteDataStore:(WKWebsiteDataStore*)websiteDataStore API_AVAILABLE(macos(10.11));
- (WKWebsiteDataStore*)websiteDataStore API_AVAILABLE(macos(10.11));
- (void)setURLSchemeHandler:(nullable id<WKURLSchemeHandler>)urlSchemeHandler
               forURLScheme:(NSString*)urlScheme API_AVAILABLE(macos(10.13));
// The web view copies its configuration when created, so scheme handlers have to be set before
// that.
@end

@protocol WKNavigationDelegate <NSObject>
@optional
- (void)webView:(WKWebView*)webView
    didStartProvisionalNavigation:(null_unspecified WKNavigation*)navigation;
- (void)webView:(WKWebView*)webView didFinishNavigation:(null_unspecified WKNavigation*)navigation;
- (void)webView:(WKWebView*)webView
    didFailProvisionalNavigation:(null_unspecified WKNavigation*)navigation
                       withError:(NSError*)error;
- (void)webView:(WKWebView*)webView didCommitNavigation:(null_unspecified WKNavigation*)navigation;
- (void)webView:(WKWebView*)webView
    decidePolicyForNavigationAction:(WKNavigationAction*)navigationAction
                    decisionHandler:(void (^)(WKNavigationActionPolicy))decisionHandler;
- (void)webViewWebContentProcessDidTerminate:(WKWebView*)webView API_AVAILABLE(macos(10.11));
// Since these methods are optional, a misspelled selector still compiles and is simply not called.
// The decision handler must be called exactly once for each action.
@end

@interface WKWebView : NSView
- (instancetype)initWithFrame:(NSRect)frame configuration:(WKWebViewConfiguration*)configuration;
- (void)setNavigationDelegate:(nullable id<WKNavigationDelegate>)navigationDelegate;
- (WKWebViewConfiguration*)configuration;
- (CGFloat)pageZoom API_AVAILABLE(macos(11.0));
- (void)setPageZoom:(CGFloat)pageZoom API_AVAILABLE(macos(11.0));
- (NSColor*)underPageBackgroundColor API_AVAILABLE(macos(12.0));
- (void)setUnderPageBackgroundColor:(nullable NSColor*)underPageBackgroundColor
    API_AVAILABLE(macos(12.0));
- (nullable NSURL*)URL;
- (nullable WKNavigation*)loadRequest:(NSURLRequest*)request;
- (nullable WKNavigation*)reload;
- (void)setInspectable:(BOOL)inspectable API_AVAILABLE(macos(13.3));
- (void)evaluateJavaScript:(NSString*)javaScriptString
         completionHandler:
             (void (^_Nullable)(_Nullable id result, NSError* _Nullable error))completionHandler;
- (void)callAsyncJavaScript:(NSString*)functionBody
                  arguments:(nullable NSDictionary<NSString*, id>*)arguments
                    inFrame:(nullable WKFrameInfo*)frame
             inContentWorld:(WKContentWorld*)contentWorld
          completionHandler:
              (void (^_Nullable)(_Nullable id result, NSError* _Nullable error))completionHandler
    API_AVAILABLE(macos(11.0));
- (NSPrintOperation*)printOperationWithPrintInfo:(NSPrintInfo*)printInfo API_AVAILABLE(macos(11.0));
// Availability is marked member by member: with a macOS 11 target, page zoom needs no check, while
// the under-page colour (12.0) and setInspectable (13.3) each need their own.
@end

NS_ASSUME_NONNULL_END
