# The macOS backend as the build sees it: AppKit and WebKit through Objective-C++ (.mm),
# counting references by hand, and no pkg-config package.
set(ORVIX_LINUX_DESKTOP OFF)
set(ORVIX_TOOLKIT_PACKAGES)
enable_language(OBJCXX)
