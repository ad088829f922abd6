// Refers to a function nobody defines: the plug-in build rules must refuse
// to link it rather than leave the failure to the loader.
void missingHostFunction();

namespace
{

struct Caller
{
    Caller()
    {
        missingHostFunction();
    }
} const caller;

} // namespace
