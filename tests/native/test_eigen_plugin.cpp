// The VEK_Eigen plug-in as the host sees it: loaded through vek::native::Module
// and called only through its table, with results checked against Eigen
// called directly and against closed forms.
#include "native/native_module.h"
#include "vek_plugin_api.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace vek::native {
namespace {

using RowMajorMatrix = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;
using Matrices = std::vector<RowMajorMatrix>;

// Non-finite elements for the refusal cases. A fill of transpose refuses a matrix holding one,
// while its shape query accepts it because it reads no values.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// The order is significant: the manifest test pairs entry i with operation i of the manifest. A
// new operation needs its name at the same position here, its inputs in acceptedInputs, and a new
// count in that test.
const char* const kNames[] = {"transpose", "multiply", "identity", "add",  "determinant",
                              "inverse",   "solve",    "norm",     "svd",  "eigenvalues"};

// values lists the elements row by row and must hold rows * cols of them, since the Map takes the
// sizes on trust. The conversion on return copies the elements, which is needed because values is
// destroyed when the function ends.
RowMajorMatrix matrix(Eigen::Index rows, Eigen::Index cols, std::vector<double> values)
{
    return Eigen::Map<const RowMajorMatrix>(values.data(), rows, cols);
}

// Deterministic entries in [-1, 1].
RowMajorMatrix sample(Eigen::Index rows, Eigen::Index cols, unsigned seed)
{
    // The same seed repeats the same matrix within one build, but the standard leaves the
    // algorithm of uniform_real_distribution open, so another standard library may give other
    // values. Expected results must therefore be computed from the sample and not written down as
    // numbers.
    std::mt19937 generator(seed);
    std::uniform_real_distribution<double> entry(-1.0, 1.0);
    RowMajorMatrix m(rows, cols);
    for (Eigen::Index i = 0; i < m.size(); ++i)
        m.data()[i] = entry(generator);
    return m;
}

// Symmetric and invertible (4 * 3 - 1 * 1 = 11), so the operations that want a square, a regular
// or a symmetric matrix all accept it.
const RowMajorMatrix kS = matrix(2, 2, {4, 1, 1, 3});
// Not square, so swapped rows and columns show up in the result shape, and the operations that
// need a square matrix refuse it.
const RowMajorMatrix kA23 = matrix(2, 3, {1, 2, 3, 4, 5, 6});

// The record borrows the elements: data points into m, so m must outlive every call that uses the
// record and must not be resized meanwhile. The count has to equal rows * cols, as the dispatcher
// refuses any other value.
VekInput record(const RowMajorMatrix& m)
{
    const auto rows = uint64_t(m.rows()), cols = uint64_t(m.cols());
    return {sizeof(VekInput), VEK_F64, 2, 0, rows, cols, rows * cols, m.data()};
}

// The records point into the elements of inputs. Passing a temporary, as in invoke(name,
// records(acceptedInputs(name)), output), works because it lives until the whole call expression
// ends; keeping the returned vector in a variable would leave its pointers dangling.
std::vector<VekInput> records(const Matrices& inputs)
{
    std::vector<VekInput> result;
    for (const RowMajorMatrix& m : inputs)
        result.push_back(record(m));
    return result;
}

// Zero capacity together with null data is what makes a call a query. The size must be filled in
// even so, because a wrong one is refused before the operation name is looked at.
VekOutput shapeQuery()
{
    VekOutput output{};
    output.size = sizeof(VekOutput);
    return output;
}

std::string operationId(const std::string& name) { return "ext.eigen." + name; }

// Inputs that every operation accepts, in the number it takes.
Matrices acceptedInputs(const std::string& name)
{
    // The single element of identity is the order of the result, so {2} asks for a 2 x 2 matrix.
    if (name == "identity") return {matrix(1, 1, {2})};
    if (name == "solve") return {kS, matrix(2, 1, {1, 2})};
    if (name == "multiply" || name == "add") return {kS, kS};
    return {kS};
}

// Within tolerance times the largest magnitude of want (exact when 0).
void expectClose(const RowMajorMatrix& got, const RowMajorMatrix& want, double tolerance)
{
    // A failed ASSERT leaves only this helper, not the calling test. It has to come before the
    // loop, which indexes got by the size of want.
    ASSERT_EQ(got.rows(), want.rows());
    ASSERT_EQ(got.cols(), want.cols());
    // The bound is one number for the whole matrix. For {58, 64, 139, 154} and 1e-10 it is
    // 1.54e-8, for the small elements too. A want of all zeros gives a bound of 0 and so demands
    // exact zeros. A NaN in got fails, since no comparison with NaN is true.
    const double bound = tolerance * want.cwiseAbs().maxCoeff();
    for (Eigen::Index i = 0; i < want.size(); ++i)
        EXPECT_LE(std::abs(got.data()[i] - want.data()[i]), bound)
            << "element " << i << ": " << got.data()[i] << " vs " << want.data()[i];
}

// The value means something only with VEK_OK. After a refused query it is empty, and after a
// refused fill it has the described shape but perhaps unwritten elements.
struct Result {
    int32_t code;
    RowMajorMatrix value;
};

// The tests share one loaded module and reach the plug-in through invoke, for a single pass, or
// call, for a query followed by a fill. Tests that need malformed records build them outside these
// helpers.
class EigenPlugin : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Runs once before the first test of the suite. The error is stored here and asserted in
        // SetUp, so that each test reports a failed load by itself.
        module_ = std::make_shared<Module>();
        openError_ = module_->open(QStringLiteral(VEK_EIGEN_PLUGIN), "ext.eigen");
    }
    static void TearDownTestSuite() { module_.reset(); }

    // A fatal failure in SetUp makes GoogleTest skip the test body. That keeps api() from being
    // used when the plug-in did not open.
    void SetUp() override { ASSERT_TRUE(openError_.isEmpty()) << openError_.toStdString(); }

    // Dereferences without a check, relying on SetUp having passed.
    static const VekApi& api() { return *module_->api(); }

    // Makes exactly one pass and hands back the raw code. Whether it is a query or a fill depends
    // only on the data and capacity the caller put in output. The id string is a temporary that
    // lives until the plug-in returns.
    static int32_t invoke(const std::string& name, const std::vector<VekInput>& inputs, VekOutput& output,
                          const VekContext* context = nullptr)
    {
        return api().invoke(operationId(name).c_str(), inputs.data(), uint32_t(inputs.size()), &output, context);
    }

    // The host's two passes: a shape query, then a fill of exactly that size.
    static Result call(const std::string& name, const Matrices& inputs, const VekContext* context = nullptr)
    {
        // These records point into inputs, which the caller keeps alive through both passes.
        const std::vector<VekInput> in = records(inputs);
        VekOutput output = shapeQuery();
        // A refusal in the query ends the call here, while one found only during the fill comes
        // back from the second invoke. The caller sees the code but not which pass gave it.
        if (const int32_t code = invoke(name, in, output, context); code != VEK_OK) return {code, {}};
        RowMajorMatrix value(Eigen::Index(output.rows), Eigen::Index(output.cols));
        // Capacity counts elements, not bytes: a 3 x 2 result needs 6.
        output.capacity = uint64_t(value.size());
        output.data = value.data();
        // Elements of a braced list are evaluated from left to right, so invoke fills the buffer
        // before value is copied into the Result. Swapping the members of Result, or passing both
        // as ordinary function arguments, would lose that guarantee and could copy the matrix
        // before it is written.
        return {invoke(name, in, output, context), value};
    }

    // Static because SetUpTestSuite runs without a fixture object, and GoogleTest creates a new
    // fixture for each test.
    static std::shared_ptr<Module> module_;
    static QString openError_;
};

std::shared_ptr<Module> EigenPlugin::module_;
QString EigenPlugin::openError_;

TEST_F(EigenPlugin, EntryPointAnswersOnlyItsOwnVersion)
{
    // Fetches the entry point by name from the library that is already loaded, so its answers can
    // be compared with the table the Module holds.
    const auto getApi = reinterpret_cast<VekGetApi>(platform::librarySymbol(module_->handle(), "vek_get_api"));
    ASSERT_NE(getApi, nullptr);
    EXPECT_EQ(getApi(999), nullptr);
    EXPECT_EQ(getApi(0), nullptr);
    const VekApi* table = getApi(VEK_ABI_VERSION);
    ASSERT_NE(table, nullptr);
    // Repeated requests must give the same table, not a fresh copy, and it must be the very one
    // the host uses.
    EXPECT_EQ(table, getApi(VEK_ABI_VERSION));
    EXPECT_EQ(table, module_->api());
    // Literal numbers pin the table's size and version. Comparing with sizeof or VEK_ABI_VERSION
    // would follow a changed header without failing.
    EXPECT_EQ(table->size, 24u);
    EXPECT_EQ(table->version, 1u);
    EXPECT_STREQ(table->library_id, "ext.eigen");
}

// The host trusts the manifest for signatures and the library for results, so
// the two must declare the same operations with the same arity.
TEST_F(EigenPlugin, ManifestBesideTheLibraryDeclaresWhatItAnswers)
{
    QFile file(QFileInfo(QStringLiteral(VEK_EIGEN_PLUGIN)).dir().filePath(QStringLiteral("library.vekmanifest.json")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject manifest = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_EQ(manifest.value("schema").toString(), "vek.library.manifest");
    EXPECT_EQ(manifest.value("version").toDouble(), 1.0);
    EXPECT_EQ(manifest.value("id").toString().toStdString(), api().library_id);
    EXPECT_EQ(manifest.value("release").toString(), "0.2.0");

    const QJsonArray operations = manifest.value("operations").toArray();
    // Fatal because the loop uses i as an index into kNames, which has ten entries.
    ASSERT_EQ(operations.size(), 10);
    for (int i = 0; i < operations.size(); ++i) {
        const QJsonObject operation = operations[i].toObject();
        const std::string name = kNames[i];
        SCOPED_TRACE(name);
        EXPECT_EQ(operation.value("id").toString().toStdString(), operationId(name));
        EXPECT_EQ(operation.value("returns").toString(), "float64[][]");
        const QJsonArray params = operation.value("params").toArray();
        for (const QJsonValue& param : params)
            EXPECT_EQ(param.toObject().value("type").toString(), "float64[][]");

        Matrices inputs = acceptedInputs(name);
        // Ties three things together: the parameter count in the manifest, the inputs of
        // acceptedInputs, and through the next call the count the library accepts.
        ASSERT_EQ(inputs.size(), std::size_t(params.size()));
        VekOutput output = shapeQuery();
        EXPECT_EQ(invoke(name, records(inputs), output), VEK_OK);
        // One input too many must be refused, which shows that the declared arity is exact and not
        // a minimum.
        inputs.push_back(kS);
        output = shapeQuery();
        EXPECT_EQ(invoke(name, records(inputs), output), VEK_INVALID);
    }
}

TEST_F(EigenPlugin, ShapeQueryDescribesTheResultThenTheFillWritesIt)
{
    // A copy, because the test later changes an element. The record made from it points at this
    // storage.
    RowMajorMatrix a = kA23;
    const std::vector<VekInput> in = {record(a)};
    VekOutput output = shapeQuery();
    ASSERT_EQ(invoke("transpose", in, output), VEK_OK);
    EXPECT_EQ(output.type, VEK_F64);
    EXPECT_EQ(output.rank, 2u);
    EXPECT_EQ(output.rows, 3u);
    EXPECT_EQ(output.cols, 2u);
    EXPECT_EQ(output.size, sizeof(VekOutput));
    EXPECT_EQ(output.capacity, 0u);
    EXPECT_EQ(output.data, nullptr);

    // The capacity alone would be enough for the 3 x 2 result, so the missing buffer is the only
    // thing wrong.
    output.capacity = 6;
    EXPECT_EQ(invoke("transpose", in, output), VEK_INVALID) << "no buffer behind a capacity";

    // The result takes 6 elements, so the last two of the 8 show whether a fill writes beyond it.
    // The value -7 does not occur in the result and marks untouched elements.
    std::vector<double> buffer(8, -7.0);
    output = shapeQuery();
    output.data = buffer.data();
    // One element short of 6. The refusal must leave the whole buffer untouched, yet still report
    // the shape so that the host can allocate again.
    output.capacity = 5;
    EXPECT_EQ(invoke("transpose", in, output), VEK_CAPACITY);
    EXPECT_EQ(output.rows, 3u) << "described before the capacity is checked";
    EXPECT_EQ(output.cols, 2u);
    EXPECT_EQ(buffer, std::vector<double>(8, -7.0));

    output.capacity = 8;
    ASSERT_EQ(invoke("transpose", in, output), VEK_OK);
    EXPECT_EQ(buffer, (std::vector<double>{1, 4, 2, 5, 3, 6, -7, -7})) << "only r x k elements written";
    EXPECT_EQ(output.capacity, 8u);

    // Reaches the plug-in without rebuilding the records, since they point at the storage of a.
    a(1, 1) = kNaN;
    EXPECT_EQ(invoke("transpose", in, output), VEK_INVALID);
    VekOutput query = shapeQuery();
    EXPECT_EQ(invoke("transpose", in, query), VEK_OK) << "the query does not read values";
}

// Each operation against the same Eigen algorithm called here: element copies
// and sums must match exactly, decompositions within rounding-order noise.
TEST_F(EigenPlugin, OperationsMatchEigenCalledDirectly)
{
    const RowMajorMatrix a66 = sample(6, 6, 1), b62 = sample(6, 2, 2), a35 = sample(3, 5, 3);
    const RowMajorMatrix a40 = sample(40, 30, 4), b30 = sample(30, 50, 5), c34 = sample(3, 4, 6);
    // Exactly symmetric, not just nearly: floating-point addition is commutative, so elements (i,
    // j) and (j, i) round to the same number.
    const RowMajorMatrix symmetric = a66 + a66.transpose();
    // Builds the layout the plug-in returns: U, then the singular values as one row, then V. For a
    // 3 x 5 input that is 3 + 1 + 5 = 9 rows by min(3, 5) = 3 columns. Singular vectors are unique
    // only up to sign, so comparing them element by element relies on both sides running the same
    // algorithm.
    const auto stackedSvd = [](const RowMajorMatrix& a) {
        const Eigen::JacobiSVD<RowMajorMatrix> svd(a, Eigen::ComputeThinU | Eigen::ComputeThinV);
        RowMajorMatrix stacked(a.rows() + 1 + a.cols(), std::min(a.rows(), a.cols()));
        stacked << svd.matrixU(), svd.singularValues().transpose(), svd.matrixV();
        return stacked;
    };
    const auto scalar = [](double v) { return matrix(1, 1, {v}); };
    // Each case owns its matrices, so the records made in call point at live storage during the
    // loop.
    struct Case {
        const char* operation;
        Matrices inputs;
        RowMajorMatrix expected;
        double tolerance;
    };
    // The sizes 40, 30 and 50 differ, so a mixed-up dimension in the product cannot go unnoticed.
    // Its tolerance allows for sums taken in another order. The sum case needs none: doubling and
    // c - 2c = -c are exact.
    const Case cases[] = {
        {"transpose", {a35}, a35.transpose(), 0},
        {"multiply", {a40, b30}, a40 * b30, 1e-13},
        {"identity", {scalar(5)}, RowMajorMatrix::Identity(5, 5), 0},
        {"add", {c34, -2 * c34}, c34 - 2 * c34, 0},
        {"determinant", {a66}, scalar(a66.partialPivLu().determinant()), 1e-12},
        {"inverse", {a66}, a66.fullPivLu().inverse(), 1e-12},
        {"solve", {a66, b62}, a66.fullPivLu().solve(b62), 1e-12},
        {"norm", {a35}, scalar(a35.stableNorm()), 1e-14},
        {"svd", {a35}, stackedSvd(a35), 1e-12},
        {"svd", {a35.transpose()}, stackedSvd(a35.transpose()), 1e-12},
        {"eigenvalues", {symmetric},
         Eigen::SelfAdjointEigenSolver<RowMajorMatrix>(symmetric, Eigen::EigenvaluesOnly).eigenvalues(), 1e-12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        const Result result = call(c.operation, c.inputs);
        ASSERT_EQ(result.code, VEK_OK);
        expectClose(result.value, c.expected, c.tolerance);
    }
}

// Known answers and the refusals that belong to one operation, through both
// passes.
TEST_F(EigenPlugin, OperationsGiveKnownResultsAndTheirOwnRefusals)
{
    // From the characteristic equation of kS, with trace 7 and determinant 11: x * x - 7x + 11 = 0
    // has discriminant 49 - 44 = 5, so the eigenvalues are (7 - root5) / 2 and (7 + root5) / 2.
    const double root5 = std::sqrt(5.0);
    const auto one = [](double v) { return matrix(1, 1, {v}); };
    struct Case {
        const char* name;
        const char* operation;
        Matrices inputs;
        // VEK_SHAPE stands for dimensions that do not fit, VEK_INVALID for unusable values such as
        // a singular matrix, and VEK_INTERNAL for finite inputs whose result overflows. Refused
        // cases leave expected empty.
        int32_t code;
        RowMajorMatrix expected;
    };
    // For kS the inverse is {3, -1, -1, 4} / 11, so solving for {1, 2} gives (3 - 2) / 11 = 1 / 11
    // and (-1 + 8) / 11 = 7 / 11, and the norm is sqrt(16 + 1 + 1 + 9) = sqrt(27). The cases with
    // 1e300 and 1e200 have results that fit in a double although the squares of their elements do
    // not, so a plain sum of squares would fail them. Among the overflows, 1e200 * 1e200, 1 /
    // 1e-310 and 1e308 + 1e308 all exceed the largest double, about 1.8e308.
    const Case cases[] = {
        {"determinant", "determinant", {kS}, VEK_OK, one(11)},
        {"inverse", "inverse", {kS}, VEK_OK, matrix(2, 2, {3 / 11.0, -1 / 11.0, -1 / 11.0, 4 / 11.0})},
        {"solve", "solve", {kS, matrix(2, 1, {1, 2})}, VEK_OK, matrix(2, 1, {1 / 11.0, 7 / 11.0})},
        {"norm", "norm", {kS}, VEK_OK, one(std::sqrt(27.0))},
        {"norm of huge elements", "norm", {matrix(1, 2, {1e300, 1e300})}, VEK_OK, one(std::sqrt(2.0) * 1e300)},
        {"norm of tiny elements", "norm", {matrix(1, 2, {1e-300, 1e-300})}, VEK_OK, one(std::sqrt(2.0) * 1e-300)},
        {"eigenvalues ascending", "eigenvalues", {kS}, VEK_OK, matrix(2, 1, {(7 - root5) / 2, (7 + root5) / 2})},
        {"eigenvalues of zero", "eigenvalues", {RowMajorMatrix::Zero(3, 3)}, VEK_OK, RowMajorMatrix::Zero(3, 1)},
        {"eigenvalues of huge symmetric", "eigenvalues", {matrix(2, 2, {1e200, 2e200, 2e200, 1e200})}, VEK_OK,
         matrix(2, 1, {-1e200, 3e200})},
        {"eigenvalues nearly symmetric", "eigenvalues", {matrix(2, 2, {2, 1, 1 + 1e-14, 2})}, VEK_OK,
         matrix(2, 1, {1, 3})},
        {"add", "add", {kS, kS}, VEK_OK, matrix(2, 2, {8, 2, 2, 6})},
        {"transpose", "transpose", {kA23}, VEK_OK, matrix(3, 2, {1, 4, 2, 5, 3, 6})},
        {"multiply", "multiply", {kA23, matrix(3, 2, {7, 8, 9, 10, 11, 12})}, VEK_OK, matrix(2, 2, {58, 64, 139, 154})},
        {"identity", "identity", {one(3)}, VEK_OK, RowMajorMatrix::Identity(3, 3)},

        {"singular inverse", "inverse", {matrix(2, 2, {1, 2, 2, 4})}, VEK_INVALID, {}},
        {"singular solve", "solve", {matrix(2, 2, {1, 2, 2, 4}), matrix(2, 1, {1, 2})}, VEK_INVALID, {}},
        {"nonsymmetric eigenvalues", "eigenvalues", {matrix(2, 2, {1, 2, 0, 1})}, VEK_INVALID, {}},
        {"nonsymmetric huge eigenvalues", "eigenvalues", {matrix(2, 2, {1e200, 2e200, 3e200, 1e200})}, VEK_INVALID, {}},
        {"identity of a fraction", "identity", {one(2.5)}, VEK_INVALID, {}},
        {"identity of zero", "identity", {one(0)}, VEK_INVALID, {}},
        {"identity of a negative", "identity", {one(-1)}, VEK_INVALID, {}},
        {"identity above 4096", "identity", {one(4097)}, VEK_INVALID, {}},
        {"identity of NaN", "identity", {one(kNaN)}, VEK_INVALID, {}},
        {"identity of infinity", "identity", {one(kInf)}, VEK_INVALID, {}},

        {"identity of a row", "identity", {matrix(1, 2, {3, 3})}, VEK_SHAPE, {}},
        {"multiply inner mismatch", "multiply", {kA23, kA23}, VEK_SHAPE, {}},
        {"add rows differ", "add", {kA23, RowMajorMatrix::Zero(3, 3)}, VEK_SHAPE, {}},
        {"add columns differ", "add", {kA23, RowMajorMatrix::Zero(2, 2)}, VEK_SHAPE, {}},
        {"determinant not square", "determinant", {kA23}, VEK_SHAPE, {}},
        {"inverse not square", "inverse", {kA23}, VEK_SHAPE, {}},
        {"solve not square", "solve", {kA23, matrix(2, 1, {1, 2})}, VEK_SHAPE, {}},
        {"solve rows differ", "solve", {kS, RowMajorMatrix::Zero(3, 1)}, VEK_SHAPE, {}},
        {"eigenvalues not square", "eigenvalues", {kA23}, VEK_SHAPE, {}},

        {"determinant overflows", "determinant", {matrix(2, 2, {1e200, 0, 0, 1e200})}, VEK_INTERNAL, {}},
        {"inverse overflows", "inverse", {one(1e-310)}, VEK_INTERNAL, {}},
        {"product overflows", "multiply", {one(1e300), one(1e300)}, VEK_INTERNAL, {}},
        {"sum overflows", "add", {one(1e308), one(1e308)}, VEK_INTERNAL, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result result = call(c.operation, c.inputs);
        ASSERT_EQ(result.code, c.code);
        // A refused case has a 0 x 0 expected matrix, so there is nothing to compare.
        if (c.code == VEK_OK) expectClose(result.value, c.expected, 1e-10);
    }
}

// Checks the defining properties of the decomposition instead of particular vectors, so unlike the
// direct comparison with Eigen it holds whatever signs the algorithm picks.
TEST_F(EigenPlugin, SvdRebuildsRectangularInputsFromItsThreeBlocks)
{
    // The explicit RowMajorMatrix is needed because the elements of a braced list in a range-for
    // must share one type, and transpose() alone yields an expression type.
    for (const RowMajorMatrix& a : {kA23, RowMajorMatrix(kA23.transpose()), sample(5, 4, 7)}) {
        SCOPED_TRACE(a.rows());
        const Result result = call("svd", {a});
        ASSERT_EQ(result.code, VEK_OK);
        // For the 5 x 4 sample m = 5, p = 4 and t = 4, so the result has 10 rows and 4 columns.
        // Rows 0 to 4 hold U, row 5 the singular values, and rows 6 to 9 hold V.
        const Eigen::Index m = a.rows(), p = a.cols(), t = std::min(m, p);
        ASSERT_EQ(result.value.rows(), m + 1 + p);
        ASSERT_EQ(result.value.cols(), t);
        const RowMajorMatrix u = result.value.topRows(m), v = result.value.bottomRows(p);
        const Eigen::VectorXd sigma = result.value.row(m).transpose();
        // The smallest value is not negative and the loop shows that none is larger than the one
        // before it, so together they cover all of them.
        EXPECT_GE(sigma(t - 1), 0.0);
        for (Eigen::Index i = 1; i < t; ++i)
            EXPECT_GE(sigma(i - 1), sigma(i));
        expectClose(u * sigma.asDiagonal() * v.transpose(), a, 1e-10);
        // Only the columns are orthonormal. For kA23 the matrix v is 3 x 2, so v.transpose() * v
        // is the 2 x 2 identity, while v * v.transpose() could not be the 3 x 3 one.
        expectClose(u.transpose() * u, RowMajorMatrix::Identity(t, t), 1e-10);
        expectClose(v.transpose() * v, RowMajorMatrix::Identity(t, t), 1e-10);
    }
}

// Only queries are made, so even the largest accepted cases allocate no result and do no
// arithmetic on one.
TEST_F(EigenPlugin, SizeBoundsRefuseTheShapeQuery)
{
    // Zeros serve as well as other values here, because these bounds depend on the dimensions
    // alone.
    const auto zeros = [](Eigen::Index rows, Eigen::Index cols) { return RowMajorMatrix(RowMajorMatrix::Zero(rows, cols)); };
    struct Case {
        const char* name;
        const char* operation;
        Matrices inputs;
        int32_t code;
        // Compared only for accepted cases; refused ones carry 0 as a filler.
        uint64_t rows, cols;
    };
    // Pairs of cases sit on both sides of a bound. A result of 4096 * 4096 = 16777216 elements
    // passes and one of 4097 * 4096 does not. A product costs rows * inner * columns, so 1000 *
    // 1000 * 1000 passes and 1000 * 1001 * 1000 is refused. The longer side counts for svd: 1 x
    // 512 passes with 1 + 1 + 512 = 514 rows, 1 x 600 does not. The 513 x 514 determinant breaks
    // two rules and must report the shape.
    const Case cases[] = {
        {"identity of exactly the element limit", "identity", {matrix(1, 1, {4096})}, VEK_OK, 4096, 4096},
        {"product of exactly the element limit", "multiply", {zeros(4096, 1), zeros(1, 4096)}, VEK_OK, 4096, 4096},
        {"product above the element limit", "multiply", {zeros(4097, 1), zeros(1, 4096)}, VEK_CAPACITY, 0, 0},
        {"product of 10^9 multiply-adds", "multiply", {zeros(1000, 1000), zeros(1000, 1000)}, VEK_OK, 1000, 1000},
        {"product above 10^9 multiply-adds", "multiply", {zeros(1000, 1001), zeros(1001, 1000)}, VEK_CAPACITY, 0, 0},
        {"determinant of order 512", "determinant", {zeros(512, 512)}, VEK_OK, 1, 1},
        {"determinant of order 513", "determinant", {zeros(513, 513)}, VEK_CAPACITY, 0, 0},
        {"shape before bounds", "determinant", {zeros(513, 514)}, VEK_SHAPE, 0, 0},
        {"inverse of order 513", "inverse", {zeros(513, 513)}, VEK_CAPACITY, 0, 0},
        {"solve with 512 right sides", "solve", {zeros(512, 512), zeros(512, 512)}, VEK_OK, 512, 512},
        {"solve with 513 right sides", "solve", {zeros(512, 512), zeros(512, 513)}, VEK_CAPACITY, 0, 0},
        {"svd of a 1 x 512 row", "svd", {zeros(1, 512)}, VEK_OK, 514, 1},
        {"svd of a 1 x 600 row", "svd", {zeros(1, 600)}, VEK_CAPACITY, 0, 0},
        {"eigenvalues of order 513", "eigenvalues", {zeros(513, 513)}, VEK_CAPACITY, 0, 0},
        {"norm has no order bound", "norm", {zeros(1, 600)}, VEK_OK, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VekOutput output = shapeQuery();
        ASSERT_EQ(invoke(c.operation, records(c.inputs), output), c.code);
        if (c.code != VEK_OK) continue;
        EXPECT_EQ(output.rows, c.rows);
        EXPECT_EQ(output.cols, c.cols);
    }
}

// Any poll asks the plug-in to stop. The argument is ignored, so the context may leave its user
// pointer null.
int32_t VEK_CALL stopAlways(void*) { return 1; }

// One fill of ext.eigen.multiply (2 x 3 by 3 x 2) with every record spelled
// out, inputs and output inside one arena so that a case can make them overlap
// without writing outside memory the test owns.
struct RawCall {
    // Offsets count doubles. The first input fills elements 256 to 261 and the second 384 to 389,
    // with room around them so that an output moved by a few elements stays inside the arena.
    static constexpr std::size_t kInputOffset[2] = {256, 384};
    static constexpr std::size_t kOutputOffset = 512;

    // Written with parentheses because {1024, 1.0} would make a vector of two elements. The filler
    // is finite, so it cannot trigger the check on values.
    std::vector<double> arena = std::vector<double>(1024, 1.0);
    const char* id = "ext.eigen.multiply";
    std::vector<VekInput> inputs;
    // Kept apart from inputs, as is the count, so a case can pass a null pointer or a wrong count
    // while the records stay intact. A RawCall must not be copied: its pointers would still lead
    // into the original.
    const VekInput* inputPointer = nullptr;
    uint32_t inputCount = 2;
    VekOutput output = shapeQuery();
    bool nullOutput = false;
    VekContext context{sizeof(VekContext), 0, nullptr, nullptr};
    bool withContext = false;

    RawCall()
    {
        const Matrices operands = {kA23, matrix(3, 2, {7, 8, 9, 10, 11, 12})};
        for (std::size_t i = 0; i < operands.size(); ++i) {
            std::copy(operands[i].data(), operands[i].data() + operands[i].size(), input(i));
            VekInput in = record(operands[i]);
            // Redirects the record to the arena, since operands is destroyed when the constructor
            // ends.
            in.data = input(i);
            inputs.push_back(in);
        }
        // Taken after the last push_back, because a growing vector may move its elements.
        inputPointer = inputs.data();
        output.data = arena.data() + kOutputOffset;
        // Runs to the end of the arena, far more than the 4 elements of the product. Cases that
        // move the output keep this capacity, so those expecting VEK_OK also show that overlap is
        // judged by the elements written and not by the capacity.
        output.capacity = 512;
    }
    double* input(std::size_t i) { return arena.data() + kInputOffset[i]; }
    // Makes the first poll stop the call. A case that uses this and still expects VEK_INVALID
    // proves that its check runs before the poll.
    void stopAtFirstPoll()
    {
        withContext = true;
        context.cancelled = stopAlways;
    }
    int32_t invoke(const VekApi& api)
    {
        return api.invoke(id, inputPointer, inputCount, nullOutput ? nullptr : &output,
                          withContext ? &context : nullptr);
    }
};

// Each case breaks one rule and, where it can, also a rule checked later, so
// the code returned shows which check runs first.
TEST_F(EigenPlugin, DispatcherRefusesInItsCheckingOrder)
{
    // Used for the overlap cases. With the first input at elements 256 to 261, an output 3 before
    // it covers 253 to 256 and collides, while 4 before covers 252 to 255 and does not. At +5 it
    // covers 261 to 264 and collides; at +6 it starts at 262 and is free.
    constexpr uint64_t kResult = 4;  // elements of the 2 x 2 product
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas below must not capture anything. They can still
        // use kResult because it is a constant expression.
        void (*fault)(RawCall&);
        int32_t code;
    };
    // The order shown is the output and context records, the name, the input count, the input
    // records, the first poll, the shape rule, the capacity, then overlap. Moving a check in the
    // dispatcher changes the code of a case that breaks two rules.
    const Case cases[] = {
        {"null id", [](RawCall& c) { c.id = nullptr; }, VEK_INVALID},
        {"null output", [](RawCall& c) { c.nullOutput = true; }, VEK_INVALID},
        {"output size before the name", [](RawCall& c) { c.output.size = 47; c.id = "ext.eigen.unknown"; }, VEK_INVALID},
        {"output reserved before the name", [](RawCall& c) { c.output.reserved = 1; c.id = "unknown"; }, VEK_INVALID},
        {"context size before the name",
         [](RawCall& c) { c.withContext = true; c.context.size = 16; c.id = "unknown"; }, VEK_INVALID},
        {"context reserved before the name",
         [](RawCall& c) { c.withContext = true; c.context.reserved = 1; c.id = "unknown"; }, VEK_INVALID},

        {"unknown name before the count", [](RawCall& c) { c.id = "unknown"; c.inputCount = 0; }, VEK_UNKNOWN},
        {"name without the namespace", [](RawCall& c) { c.id = "multiply"; }, VEK_UNKNOWN},
        {"namespace alone", [](RawCall& c) { c.id = "ext.eigen."; }, VEK_UNKNOWN},
        {"namespace without its dot", [](RawCall& c) { c.id = "ext.eigenmultiply"; }, VEK_UNKNOWN},
        {"name in capitals", [](RawCall& c) { c.id = "ext.eigen.Multiply"; }, VEK_UNKNOWN},
        {"name with a trailing blank", [](RawCall& c) { c.id = "ext.eigen.multiply "; }, VEK_UNKNOWN},
        {"library id only", [](RawCall& c) { c.id = "ext.eigen"; }, VEK_UNKNOWN},

        {"one input for multiply, before cancel", [](RawCall& c) { c.inputCount = 1; c.stopAtFirstPoll(); }, VEK_INVALID},
        {"two inputs for transpose", [](RawCall& c) { c.id = "ext.eigen.transpose"; }, VEK_INVALID},
        {"null inputs", [](RawCall& c) { c.inputPointer = nullptr; }, VEK_INVALID},

        {"input size, before cancel", [](RawCall& c) { c.inputs[0].size = 47; c.stopAtFirstPoll(); }, VEK_INVALID},
        {"input type", [](RawCall& c) { c.inputs[0].type = 2; c.stopAtFirstPoll(); }, VEK_INVALID},
        {"input rank", [](RawCall& c) { c.inputs[0].rank = 1; c.stopAtFirstPoll(); }, VEK_INVALID},
        {"input reserved", [](RawCall& c) { c.inputs[0].reserved = 1; c.stopAtFirstPoll(); }, VEK_INVALID},
        {"no rows", [](RawCall& c) { c.inputs[0].rows = 0; c.inputs[0].count = 0; c.stopAtFirstPoll(); }, VEK_INVALID},
        {"no columns", [](RawCall& c) { c.inputs[0].cols = 0; c.inputs[0].count = 0; c.stopAtFirstPoll(); }, VEK_INVALID},
        {"rows beyond the element limit",
         [](RawCall& c) {
             // Rounded down and then raised by one, the row count times 3 always exceeds the
             // limit; with a limit of 10 it would be 4 rows and 12 elements. The count is kept
             // consistent so that only the limit is broken. The data behind it still holds 6
             // elements, so the refusal must come before any are read.
             c.inputs[0].rows = VEK_MAX_ELEMENTS / 3 + 1;
             c.inputs[0].count = c.inputs[0].rows * 3;
             c.stopAtFirstPoll();
         },
         VEK_INVALID},
        {"count 5 for 2 x 3", [](RawCall& c) { c.inputs[0].count = 5; c.stopAtFirstPoll(); }, VEK_INVALID},
        {"null data", [](RawCall& c) { c.inputs[0].data = nullptr; c.stopAtFirstPoll(); }, VEK_INVALID},
        {"second input checked too", [](RawCall& c) { c.inputs[1].rank = 3; c.stopAtFirstPoll(); }, VEK_INVALID},

        {"cancel before the shape rule",
         [](RawCall& c) { c.inputs[1].rows = 2; c.inputs[1].cols = 3; c.stopAtFirstPoll(); }, VEK_CANCELLED},
        {"capacity without a buffer", [](RawCall& c) { c.output.data = nullptr; c.output.capacity = kResult; },
         VEK_INVALID},
        {"short output before overlap",
         [](RawCall& c) { c.output.capacity = kResult - 1; c.output.data = c.input(0); }, VEK_CAPACITY},

        {"output on the first input", [](RawCall& c) { c.output.data = c.input(0); }, VEK_INVALID},
        {"output ending in the first input", [](RawCall& c) { c.output.data = c.input(0) - (kResult - 1); },
         VEK_INVALID},
        {"output ending just before the first input", [](RawCall& c) { c.output.data = c.input(0) - kResult; },
         VEK_OK},
        {"output starting in the first input's last element", [](RawCall& c) { c.output.data = c.input(0) + 5; },
         VEK_INVALID},
        {"output starting just after the first input", [](RawCall& c) { c.output.data = c.input(0) + 6; }, VEK_OK},
        {"output on the second input", [](RawCall& c) { c.output.data = c.input(1) + 1; }, VEK_INVALID},
        {"NaN in the second input", [](RawCall& c) { c.input(1)[5] = kNaN; }, VEK_INVALID},
        {"infinity in the first input", [](RawCall& c) { c.input(0)[0] = -kInf; }, VEK_INVALID},
        {"context without a callback", [](RawCall& c) { c.withContext = true; }, VEK_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, because a fault changes the records and sometimes the arena.
        RawCall call;
        c.fault(call);
        EXPECT_EQ(call.invoke(api()), c.code);
    }
}

struct PollCounter {
    int polls = 0;
    int stopAt = 0;  // the poll that answers stop; 0 never
};

// Counts first and compares afterwards, so polls are numbered from 1 and a stopAt of 0 never
// matches. With stopAt 2 the first poll answers 0 and the second answers 1.
int32_t VEK_CALL countPolls(void* user)
{
    auto* counter = static_cast<PollCounter*>(user);
    return ++counter->polls == counter->stopAt ? 1 : 0;
}

// Stands for a host callback that fails. The plug-in has to catch this and return a code.
int32_t VEK_CALL throwingPoll(void*) { throw std::runtime_error("host fault"); }

TEST_F(EigenPlugin, CancellationIsPolledBeforeAndAfterTheWork)
{
    for (const char* name : kNames) {
        SCOPED_TRACE(name);
        PollCounter counter{0, 1};
        const VekContext context{sizeof(VekContext), 0, countPolls, &counter};
        VekOutput output = shapeQuery();
        // A marker that a described shape would overwrite, since none of these results has 99
        // rows.
        output.rows = 99;
        EXPECT_EQ(invoke(name, records(acceptedInputs(name)), output, &context), VEK_CANCELLED);
        EXPECT_EQ(output.rows, 99u) << "stopped before the result was described";
        EXPECT_EQ(counter.polls, 1);
    }

    PollCounter never;
    const VekContext polled{sizeof(VekContext), 0, countPolls, &never};
    EXPECT_EQ(call("multiply", {kS, kS}, &polled).code, VEK_OK);
    EXPECT_EQ(never.polls, 3) << "once in the query, twice in the fill";

    // The fill is made directly and not through call, whose query would use up the first poll.
    // Here poll 1 comes before the work and poll 2 after it.
    PollCounter afterWork{0, 2};
    const VekContext late{sizeof(VekContext), 0, countPolls, &afterWork};
    // Named, not temporary, because the records in the next line point into it and serve two
    // calls.
    const Matrices operands = {kS, kS};
    const std::vector<VekInput> in = records(operands);
    std::vector<double> buffer(4, 0.0);
    VekOutput output = shapeQuery();
    output.data = buffer.data();
    output.capacity = 4;
    EXPECT_EQ(invoke("multiply", in, output, &late), VEK_CANCELLED);
    // The product of kS with itself: 16 + 1 = 17, 4 + 3 = 7 twice, and 1 + 9 = 10. A cancelled
    // fill may thus have written its output, and the host must go by the code.
    EXPECT_EQ(buffer, (std::vector<double>{17, 7, 7, 10})) << "the finished work stays in the buffer";

    const VekContext faulty{sizeof(VekContext), 0, throwingPoll, nullptr};
    output = shapeQuery();
    EXPECT_EQ(invoke("multiply", in, output, &faulty), VEK_INTERNAL) << "no exception crosses back";
}

}  // namespace
}  // namespace vek::native
