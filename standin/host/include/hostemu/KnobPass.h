#pragma once

#include <DDImage/DDImage.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace DD
{
namespace Image
{

// A knob as the host keeps it: names, choices and text are copied when the
// knob is declared, since a plug-in may pass temporaries.
class Knob
{
public:
    int type = 0;
    int storeType = 0;
    void* value = nullptr;
    std::optional<std::string> name;
    std::optional<std::string> label;
    std::optional<std::string> text;  // the extra of a text knob (type 26)
    std::vector<std::string> choices; // the extra of an enumeration (type 4)
    unsigned long long flags = 0;
    int hostValue = 0; // the value the host holds for an int knob (store type 3)
};

} // namespace Image
} // namespace DD

namespace hostemu
{

// One pass of a plug-in's knobs(). A make pass creates a knob for every call
// and returns it; a store pass returns null and writes the values a make pass
// holds back into the plug-in, matching the calls by order.
class KnobPass : public DD::Image::Knob_Closure
{
public:
    enum class Mode
    {
        Make,
        Store,
    };

    static constexpr int EnumerationKnob = 4;
    static constexpr int TextKnob = 26;
    static constexpr int IntStore = 3;

    explicit KnobPass(Mode mode = Mode::Make, KnobPass const* made = nullptr);
    ~KnobPass() override;

    Mode mode() const;
    // Copies of the knobs this pass made, in the order made.
    std::vector<DD::Image::Knob> knobs() const;
    // Sets the host's value of the knob with this name; no range check, as a
    // host may hold any value. Throws std::invalid_argument for an unknown name.
    void set(std::string const& name, int value);

private:
    DD::Image::Knob* declare(int knobType, int storeType, void* value, char const* name, char const* label,
                             void const* extra) override;
    void flagLastKnob(unsigned long long flags) override;

    void store(int knobType, int storeType, void* value, char const* name);

    Mode m_mode;
    KnobPass const* m_made;
    std::vector<std::unique_ptr<DD::Image::Knob>> m_knobs;
    std::size_t m_calls;
    DD::Image::Knob* m_last;
};

} // namespace hostemu
