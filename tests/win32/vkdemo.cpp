// A DLL of the Windows tests, built twice with different version resources.
extern "C" __declspec(dllexport) int vkdemo_build() { return VKDEMO_MAJOR; }
