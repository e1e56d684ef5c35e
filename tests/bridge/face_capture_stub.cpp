// Stands in for the face-capture library in tests: answers a fixed base64 text, or, built with
// HV_NO_EXPORT, exports nothing of that name.
#ifndef HV_NO_EXPORT
extern "C" __attribute__((visibility("default"))) const char* captureFace()
{
    return "QUJD";
}
#else
extern "C" __attribute__((visibility("default"))) int somethingElse()
{
    return 1;
}
#endif
