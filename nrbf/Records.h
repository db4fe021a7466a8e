/*
 * Names the one-byte tags that begin the records of a stream and turns a tag into text for people
 * to read. The numbers are the wire format itself, so changing one changes which streams can be
 * understood. A raw byte may be cast to the enum and named whether or not it is listed.
 */
#pragma once
// Record type bytes of the stream, shared by the reader and the writer.

#include <cstdint>
#include <string>

namespace nrbf {

// The fixed one-byte base makes every value from 0 to 255 valid to hold, so casting an unknown
// byte is well defined. 18 to 20 have no enumerator.
enum class RecordType : std::uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    // This form stores its run length in one byte, the next one in a four-byte integer.
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
    MethodCall = 21,
    MethodReturn = 22,
};

// The switch has no default, so compilers can warn when a new enumerator lacks a name here.
inline std::string recordName(RecordType r) {
    switch (r) {
    case RecordType::SerializedStreamHeader:
        return "SerializedStreamHeader";
    case RecordType::ClassWithId:
        return "ClassWithId";
    case RecordType::SystemClassWithMembers:
        return "SystemClassWithMembers";
    case RecordType::ClassWithMembers:
        return "ClassWithMembers";
    case RecordType::SystemClassWithMembersAndTypes:
        return "SystemClassWithMembersAndTypes";
    case RecordType::ClassWithMembersAndTypes:
        return "ClassWithMembersAndTypes";
    case RecordType::BinaryObjectString:
        return "BinaryObjectString";
    case RecordType::BinaryArray:
        return "BinaryArray";
    case RecordType::MemberPrimitiveTyped:
        return "MemberPrimitiveTyped";
    case RecordType::MemberReference:
        return "MemberReference";
    case RecordType::ObjectNull:
        return "ObjectNull";
    case RecordType::MessageEnd:
        return "MessageEnd";
    case RecordType::BinaryLibrary:
        return "BinaryLibrary";
    case RecordType::ObjectNullMultiple256:
        return "ObjectNullMultiple256";
    case RecordType::ObjectNullMultiple:
        return "ObjectNullMultiple";
    case RecordType::ArraySinglePrimitive:
        return "ArraySinglePrimitive";
    case RecordType::ArraySingleObject:
        return "ArraySingleObject";
    case RecordType::ArraySingleString:
        return "ArraySingleString";
    case RecordType::MethodCall:
        return "MethodCall (remoting)";
    case RecordType::MethodReturn:
        return "MethodReturn (remoting)";
    }
    // Reached only by unlisted values: byte 18 gives "type 18". The cast is needed because a
    // scoped enum does not convert to a number by itself.
    return "type " + std::to_string(static_cast<int>(r));
}

} // namespace nrbf
