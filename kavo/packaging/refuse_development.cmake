# Read by cpack before it builds or installs anything, in a tree configured as a development
# build only.
message(FATAL_ERROR "kavo: this tree is a development build (ORVIX_DEV=ON), which is not packaged or installed as the app: configure another tree without it")
