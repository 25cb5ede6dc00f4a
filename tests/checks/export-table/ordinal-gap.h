// The ordinals skip 3.
#define VEK_EXPORT_TABLE(X)               \
    X(1, GetBindingBios, Binding)         \
    X(2, GetBindingHardDrive, Binding)    \
    X(4, GetBindingMotherBoard, Binding)
