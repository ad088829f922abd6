#pragma once

// The host SDK surface that the vnt plug-ins build against. This is the
// project's own stand-in for the compositing host: it offers exactly the
// classes and calls the plug-ins use, and nothing of any real SDK.
//
// Plug-ins are compiled with hidden visibility; every class here is marked
// with default visibility so that they bind to this library's out-of-line
// members, vtables and typeinfo. No member is defined inline.

#include <string>
#include <vector>

#define DDIMAGE_API __attribute__((visibility("default")))

namespace hostemu
{
struct Access;
}

namespace DD
{
namespace Image
{

// Host channel numbers: 1 red, 2 green, 3 blue, 4 alpha. The host gives the
// numbers no names here; plug-ins keep their own constants.
enum Channel : int
{
};

// A set of host channels: bit (c - 1) stands for channel c, so red, green,
// blue and alpha make the mask 15.
class DDIMAGE_API ChannelSet
{
public:
    ChannelSet();
    explicit ChannelSet(unsigned mask);

private:
    unsigned m_mask;

    friend struct ::hostemu::Access;
};

// One row of pixels: a float buffer for each of the channels 1 to 4.
// Buffers are addressed by absolute column: the pointer returned stands for
// column 0, and the columns x to r - 1 given at construction are valid.
class DDIMAGE_API Row
{
public:
    Row(int x, int r);
    ~Row();

    const float* operator[](Channel channel) const;
    float* writable(Channel channel);

private:
    float* column0(Channel channel) const;

    int m_first;
    std::vector<float> m_buffers[4];
};

// A knob the host made; its contents are the host's.
class Knob;

// The object the host passes to a plug-in's knobs(): every call declares one
// knob. The extra argument is a null-terminated list of choice labels
// (const char* const*) for an enumeration and the text (const char*) for a
// text knob.
class DDIMAGE_API Knob_Closure
{
public:
    Knob* operator()(int knobType, int storeType, void* value, char const* name, char const* label,
                     void const* extra);
    virtual ~Knob_Closure();

    Knob_Closure(Knob_Closure const&) = delete;
    Knob_Closure& operator=(Knob_Closure const&) = delete;

protected:
    Knob_Closure();

private:
    virtual Knob* declare(int knobType, int storeType, void* value, char const* name, char const* label,
                          void const* extra) = 0;
    virtual void flagLastKnob(unsigned long long flags) = 0;

    friend DDIMAGE_API void SetFlags(Knob_Closure& closure, unsigned long long flags);
};

// Sets flags on the knob that the closure's last call made.
DDIMAGE_API void SetFlags(Knob_Closure& closure, unsigned long long flags);

class DDIMAGE_API Hash
{
public:
    Hash();
    ~Hash();
};

class DDIMAGE_API Format
{
public:
    Format();
    int width() const;
    int height() const;

private:
    int m_width;
    int m_height;

    friend class Reader;
    friend struct ::hostemu::Access;
};

class DDIMAGE_API Op
{
public:
    // Status flags of progress reports; the host takes any number.
    enum StatusFlags : int
    {
    };

    virtual ~Op();

    Op* input(int n) const;
    // printf-style: pass ("%s", text) to show a text as it is.
    void critical(char const* format, ...) __attribute__((format(printf, 2, 3)));
    void progressFraction(double fraction, StatusFlags flags);

protected:
    Op();

private:
    std::vector<Op*> m_inputs;

    friend struct ::hostemu::Access;
};

class DDIMAGE_API Iop : public Op
{
public:
    ~Iop() override;

    Format const& format() const;
    void request(int x, int y, int r, int t, ChannelSet const& channels, int count);

protected:
    Iop();

private:
    // Fills columns x to r - 1 of the channels in the set with host row y
    // (0 = bottom); the default source is black.
    virtual void produceRow(int y, int x, int r, ChannelSet const& channels, Row& row);

    Format m_format;

    friend class Write;
    friend struct ::hostemu::Access;
};

class DDIMAGE_API Write : public Iop
{
public:
    ~Write() override;

    // The output file name, or null when the host has none.
    virtual char const* filename();
    void inputnget(int input, int y, int x, int r, ChannelSet const& channels, Row& row);

protected:
    Write();

private:
    int m_depth;
    int m_channelMap[4];
    bool m_hasFilename;
    std::string m_filename;

    friend class Writer;
    friend struct ::hostemu::Access;
};

class DDIMAGE_API Read : public Iop
{
public:
    ~Read() override;

protected:
    Read();

private:
    bool m_hasFilename;
    std::string m_filename;

    friend class Reader;
    friend struct ::hostemu::Access;
};

// The base of the registration records. A record is a static that stays zero
// until the plug-in's initialiser fills it and hands it to ctor2.
class DDIMAGE_API Description
{
public:
    char const* stamp;

    // Registers the record: calls add with it at once.
    void ctor2(void (*add)(Description*));
};

class ReaderFormat;

class DDIMAGE_API Writer
{
public:
    class DDIMAGE_API Description : public DD::Image::Description
    {
    public:
        char const* names; // extensions, each closed by a NUL, the list closed by an empty name
        char const* label;
        Writer* (*constructor)(Write*);

        // Joins the record to the host's list of writers.
        static void add(DD::Image::Description* record);
    };

    virtual void knobs(Knob_Closure& closure);
    virtual char const* help();
    virtual ~Writer();
    virtual void execute() = 0;

    int depth() const;
    ChannelSet channel_mask(int channels) const;
    Channel channel(int n) const;
    // Writes count samples of output channel z to to[0], to[delta], ...
    void to_float(int z, float* to, float const* from, float const* alpha, int count, int delta) const;

protected:
    explicit Writer(Write* op);

    Write* iop;

private:
    friend struct ::hostemu::Access;
};

class DDIMAGE_API ReaderFormat
{
public:
    virtual void knobs(Knob_Closure& closure);
    virtual ~ReaderFormat();
    virtual void append(Hash& hash);

protected:
    ReaderFormat();
};

class DDIMAGE_API Reader
{
public:
    class DDIMAGE_API Description : public DD::Image::Description
    {
    public:
        char const* names; // extensions, each closed by a NUL, the list closed by an empty name
        char const* label;
        Reader* (*constructor)(Read*, int, unsigned char const*, int);
        ReaderFormat* (*format_constructor)(Read*);
        bool (*test)(int, unsigned char const*, int);

        // Joins the record to the host's list of readers.
        static void add(DD::Image::Description* record);
    };

    virtual void open();
    virtual void engine(int y, int x, int r, ChannelSet const& channels, Row& row) = 0;
    virtual ~Reader();

    // The Read operator's file name, or null.
    char const* filename() const;
    void set_info(int width, int height, int depth, double aspect);
    // Reads count samples from from[0], from[delta], ... into to[0..count).
    void from_float(Channel z, float* to, float const* from, float const* alpha, int count, int delta) const;

protected:
    explicit Reader(Read* op);

    // The image information the host shows: set_info sets the format; the
    // channels are the reader's to set.
    struct DDIMAGE_API Info
    {
        Format format;
        ChannelSet channels;
    };

    Read* iop;
    Info info_;

private:
    bool m_infoSet;
    int m_depth;
    double m_aspect;

    friend struct ::hostemu::Access;
};

class DDIMAGE_API FileReader : public Reader
{
public:
    ~FileReader() override;

protected:
    FileReader(Read* op, int fd, unsigned char const* block, unsigned long length);

private:
    int m_fd;
    unsigned char const* m_block;
    unsigned long m_length;

    friend struct ::hostemu::Access;
};

} // namespace Image
} // namespace DD
