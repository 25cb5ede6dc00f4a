// The third row lacks the comma after its ordinal.
#define VEK_EXPORT_TABLE(X)               \
    X(1, GetBindingBios, Binding)         \
    X(2, GetBindingHardDrive, Binding)    \
    X(3 GetBindingMacAddress, Binding)    \
    X(4, GetBindingMotherBoard, Binding)
