/* The floor for whole-process benchmarks: a program that does nothing,
   built and linked exactly like the programs it is compared with. */
int main(void)
{
  return 0;
}
