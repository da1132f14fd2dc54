/*
 * Checks the small value types that the core's geometry rests on: exceptions with their codes and
 * texts, strings and vectors that share a buffer until one is written, points compared within a
 * tolerance, frames, transforms and boxes. Each test builds its own objects and works its expected
 * numbers out by hand. The one piece of shared state is the installed message sink, which the last
 * test swaps and puts back.
 */
#include "AffineTransform.h"
#include "BoundingBox.h"
#include "MessageSink.h"
#include "QZVCoordinateSystem.h"
#include "QZVException.h"
#include "QZVPoint3D.h"
#include "QZVString.h"
#include "Vec.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(Exceptions, CodesAndTextsComeFromTheTable)
{
    struct Case {
        // Held by value as the base type, so each derived exception is cut down to its base here;
        // code and text must therefore live in the base.
        QZVException e;
        int code;
        const char* text;
    };
    const Case cases[] = {
        {QZVExceptionInput(), 1, "Input error"},
        {QZVExceptionMemory(), 2, "Memory allocation error"},
        {QZVExceptionMesh(), 4, "Mesh error"},
        {QZVExceptionNullPointer(), 26, "Null pointer"},
        {QZVExceptionOutOfRange(), 10, "Index out of range"},
        {QZVExceptionUnknown(), 0, "Unknown error"},
        {QZVException(12345), 12345, "Unknown error"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.e.GetCode(), c.code);
        EXPECT_STREQ(c.e.GetText(), c.text);
        EXPECT_STREQ(c.e.what(), c.text);
    }
    // A detail is appended to the table's text after a colon.
    const QZVExceptionFileOpen withDetail("part.zvi");
    EXPECT_STREQ(withDetail.GetText(), "File open error: part.zvi");
}

TEST(Exceptions, FamilyIsCaughtThroughItsBases)
{
    EXPECT_THROW(throw QZVExceptionFileRead(), QZVExceptionFile);
    EXPECT_THROW(throw QZVExceptionDivideByZero(), QZVExceptionArithmetic);
    // Vec's own exception belongs to the family too, so one handler for QZVException catches it.
    EXPECT_THROW(throw Vec::ZeroDivision(), QZVException);
}

TEST(QZVStringTest, CopiesShareUntilWritten)
{
    QZVString a("Blech");
    QZVString b = a;
    EXPECT_EQ(a.ShareCount(), 2);
    EXPECT_EQ(a.GetData(), b.GetData());
    // Writing gives b a buffer of its own first, so a keeps its text and its share count falls
    // from 2 to 1.
    b.Insert(0, 'X');
    EXPECT_TRUE(a == "Blech");
    EXPECT_TRUE(b == "XBlech");
    EXPECT_EQ(a.ShareCount(), 1);
    b += a;
    EXPECT_TRUE(b == "XBlechBlech");
    // Source and target are the same string, so the old text must still be readable while the
    // buffer grows.
    a.Append(a);
    EXPECT_TRUE(a == "BlechBlech");
    EXPECT_TRUE(a != "blechblech");
    EXPECT_EQ(QZVString(static_cast<const char*>(nullptr)).GetLength(), 0);
    // The text is 10 characters long, so 9 is the last index that can be read.
    EXPECT_THROW(a.GetAt(10), QZVExceptionOutOfRange);
    EXPECT_THROW(a.Insert(11, 'x'), QZVExceptionOutOfRange);
}

TEST(VecTest, CopyOnWriteAndViews)
{
    Vec a(3.0, 4.0, 0.0);
    Vec b = a;
    EXPECT_EQ(a.GetCount(), 2);
    // b separates from a before it is divided: a keeps length 5, b gets length 1.
    b /= 5.0;
    EXPECT_EQ(a.GetCount(), 1);
    EXPECT_DOUBLE_EQ(a.Length(), 5.0);
    EXPECT_DOUBLE_EQ(b.Length(), 1.0);
    EXPECT_THROW(b /= 0.0, Vec::ZeroDivision);

    // The length is 3, so normalising through the view leaves 1/3, 2/3, 2/3 in the table itself.
    double table[3] = {1.0, 2.0, 2.0};
    Vec view = Vec::View(table);
    EXPECT_TRUE(view.IsView());
    view.Normalize();
    EXPECT_NEAR(table[2], 2.0 / 3.0, 1e-15); // a view writes into its table
    Vec copy = view;                         // copying a view makes an own buffer
    EXPECT_EQ(copy.GetCount(), 1);
    copy.Set(0, 9.0);
    EXPECT_NEAR(table[0], 1.0 / 3.0, 1e-15);
    view.Release();
    EXPECT_TRUE(view.IsEmpty());

    const Vec x(1, 0, 0), y(0, 1, 0);
    const Vec z = x.Cross(y);
    EXPECT_DOUBLE_EQ(z.Z(), 1.0);
    EXPECT_DOUBLE_EQ((-z).Z(), -1.0);
    const Vec w = Vec::Wrap(table);
    EXPECT_EQ(w.GetCount(), 1);
}

TEST(Points, ZeroToleranceAndOperations)
{
    QZVPoint3D p(1.0, 2.0, 3.0);
    // The two comparisons bracket the tolerance: a difference of 0.000009 counts as equal, one of
    // 0.00002 does not.
    EXPECT_TRUE(p == QZVPoint3D(1.000009, 2.0, 3.0));
    EXPECT_FALSE(p == QZVPoint3D(1.00002, 2.0, 3.0));
    EXPECT_TRUE(QZVPoint3D(0.000005, 0, 0).IsZero());
    QZVPoint3D tiny(0.000001, 0, 0);
    tiny.Normalize();
    EXPECT_DOUBLE_EQ(tiny.GetX(), 0.000001); // too short to normalise
    EXPECT_DOUBLE_EQ(p.GetComponent(2), 3.0);
    EXPECT_THROW(p.GetComponent(3), QZVExceptionOutOfRange);
    EXPECT_THROW(p / 0.0, QZVExceptionDivideByZero);
    EXPECT_DOUBLE_EQ((p - QZVPoint3D(1, 2, 0)).Length(), 3.0);
    EXPECT_DOUBLE_EQ(p.Dot(p), 14.0);
    const Vec v = p.ToVec();
    EXPECT_DOUBLE_EQ(v.Z(), 3.0);
}

TEST(Frames, CoordinateSystemAlignAndAffineRoundTrip)
{
    QZVCoordinateSystem frame;
    // The new x axis is the cross product of the new and old z axes, which vanishes when they are
    // parallel.
    EXPECT_FALSE(frame.AlignZAxis(QZVPoint3D(0, 0, 2))); // parallel to old z
    ASSERT_TRUE(frame.AlignZAxis(QZVPoint3D(1, 0, 0)));
    EXPECT_TRUE(frame.GetZAxis() == QZVPoint3D(1, 0, 0));
    EXPECT_TRUE(frame.GetXAxis() == QZVPoint3D(0, -1, 0)); // n x old z
    // y = new z x new x = (1, 0, 0) x (0, -1, 0) = (0, 0, -1), which keeps the frame right-handed.
    EXPECT_TRUE(frame.GetYAxis() == QZVPoint3D(0, 0, -1));

    AffineTransform t;
    // Makes the rows unit vectors at right angles, a turn of 45 degrees about z.
    const double s = std::sqrt(0.5);
    t.SetRow(0, QZVPoint3D(s, s, 0));
    t.SetRow(1, QZVPoint3D(-s, s, 0));
    t.SetRow(2, QZVPoint3D(0, 0, 1));
    t.SetOrigin(QZVPoint3D(1, 2, 3));
    const QZVPoint3D g(4, -1, 7);
    // g less the origin is (3, -3, 4); its products with the rows give (0, -6s, 4).
    const QZVPoint3D local = t.ToLocal(g);
    EXPECT_TRUE(t.ToGlobal(local) == g);
    EXPECT_NEAR(local.GetX(), s * 3 + s * -3, 1e-12);
    EXPECT_THROW(t.SetRow(3, QZVPoint3D()), QZVExceptionOutOfRange);

    BoundingBox box;
    EXPECT_TRUE(box.IsEmpty());
    // An empty box starts its minimum at the largest double, so the first point added always
    // replaces it.
    EXPECT_DOUBLE_EQ(box.m_min[0], 1.7976931348623157e308);
    box.Add(QZVPoint3D(1, 5, -2));
    box.Add(QZVPoint3D(-1, 2, 4));
    // The corners are taken per coordinate; neither is one of the points added.
    EXPECT_TRUE(box.GetMin() == QZVPoint3D(-1, 2, -2));
    EXPECT_TRUE(box.GetMax() == QZVPoint3D(1, 5, 4));
}

namespace {

// Keeps only the last message, so a second one overwrites the first.
class RecordingSink : public MessageSink {
public:
    void ShowMessage(int id, const std::string& text) override
    {
        lastId = id;
        lastText = text;
    }
    int lastId = 0;
    std::string lastText;
};

} // namespace

TEST(MessageSinkTest, InstalledSinkReceivesCoreMessages)
{
    RecordingSink sink;
    MessageSink* previous = SetMessageSink(&sink);
    ShowCoreMessage(QZV_MSG_NO_MEMORY, QZV_TEXT_NO_MEMORY);
    // The sink lives on this test's stack, so the previous one must be back before the test
    // returns.
    SetMessageSink(previous);
    EXPECT_EQ(sink.lastId, 62802);
    EXPECT_EQ(sink.lastText, "Kann keinen Speicher belegen!");
}
