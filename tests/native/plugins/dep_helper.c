/* An ordinary shared library that dep_user needs. */
int vek_test_dep_helper_id(void)
{
    return 7;
}
