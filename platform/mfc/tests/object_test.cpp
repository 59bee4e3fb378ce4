/*
 * Checks the run-time class information of a small CObject hierarchy: a class with type
 * information only, and one derived from it that can also be created by name. One test creates by
 * name and checks the object against its bases, the other checks that the relation does not hold
 * downwards.
 */
#include <gtest/gtest.h>
#include <memory>
#include <mfc/object.h>

namespace {

class CShape : public CObject {
    DECLARE_DYNAMIC(CShape)
};
IMPLEMENT_DYNAMIC(CShape, CObject)

class CCircleShape : public CShape {
    DECLARE_DYNCREATE(CCircleShape)
public:
    int radius = 7;
};
IMPLEMENT_DYNCREATE(CCircleShape, CShape)

} // namespace

TEST(RuntimeClass, CreatesDynamicClassesByNameOnly)
{
    std::unique_ptr<CObject> made(CRuntimeClass::CreateObject("CCircleShape"));
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CShape)));
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_EQ(made->GetRuntimeClass(), RUNTIME_CLASS(CCircleShape));
    // The 7 comes from the member initialiser, so the object was really constructed and not just
    // allocated.
    EXPECT_EQ(DYNAMIC_DOWNCAST(CCircleShape, made.get())->radius, 7);

    // A class that is only dynamic, and an unknown name, make nothing.
    EXPECT_EQ(CRuntimeClass::CreateObject("CShape"), nullptr);
    EXPECT_EQ(CRuntimeClass::CreateObject("CNoSuchShape"), nullptr);
    EXPECT_EQ(CRuntimeClass::CreateObject(nullptr), nullptr);
}

TEST(RuntimeClass, BaseIsNotKindOfDerived)
{
    CShape shape;
    EXPECT_FALSE(shape.IsKindOf(RUNTIME_CLASS(CCircleShape)));
    EXPECT_EQ(DYNAMIC_DOWNCAST(CCircleShape, static_cast<CObject*>(&shape)), nullptr);
    EXPECT_STREQ(RUNTIME_CLASS(CCircleShape)->GetBaseClass()->m_lpszClassName, "CShape");
}
