;;; org_table_test.el --- read circle_area's table the way Org does  -*- lexical-binding: t -*-

;; Usage: emacs --batch -Q -l org_table_test.el DOCUMENT
;; Runs the document's first block, which inserts circle_area's output, then
;; its second block, which takes the table named circle-area, and checks what
;; that block received.  Exits 0 on success, 1 with a message otherwise.

(require 'org)
(require 'ob-shell)
(require 'ob-emacs-lisp)

(defconst org-table-test-expected
  '((1.0 3.14159) (2.0 12.56636) (3.0 28.274311) (4.0 50.26544) (5.0 78.53975))
  "The radii and areas, as Org reads the table's cells.")

(defun org-table-test-fail (format-string &rest args)
  (message "FAIL: %s" (apply #'format format-string args))
  (kill-emacs 1))

(let ((document (car command-line-args-left))
      (org-confirm-babel-evaluate nil))
  (unless (and document (file-readable-p document))
    (org-table-test-fail "cannot read the document %S" document))
  (with-temp-buffer
    (insert-file-contents document)
    (org-mode)
    (org-babel-goto-named-src-block "run-circle-area")
    (org-babel-execute-src-block)
    (org-babel-goto-named-src-block "read-circle-area")
    (let ((received (org-babel-execute-src-block)))
      (message "document after the run:\n%s" (buffer-string))
      (unless (equal received org-table-test-expected)
        (org-table-test-fail "the second block received %S, expected %S"
                             received org-table-test-expected))
      (message "PASS: the table circle-area holds %d rows of two numbers"
               (length received)))))
