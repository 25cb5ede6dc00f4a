// A table with a twelfth export, its rows with a further column.
#define VEK_EXPORT_TABLE(X)                    \
    X(1, GetBindingBios, Binding, Com)         \
    X(2, GetBindingHardDrive, Binding, None)   \
    X(3, GetBindingMacAddress, Binding, None)  \
    X(4, GetBindingMotherBoard, Binding, Com)  \
    X(5, GetBindingProcessor, Binding, None)   \
    X(6, GetBindingUserName, Binding, None)    \
    X(7, GetBindingVideo, Binding, None)       \
    X(8, GetBindingWindows, Binding, None)     \
    X(9, GetDisplayComputerName, Display, None) \
    X(10, GetDisplayLocalIpV4, Display, None)  \
    X(11, GetDisplayUserName, Display, None)   \
    X(12, GetBindingTwelfth, Binding, None)
