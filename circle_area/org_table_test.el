;;; org_table_test.el --- run the Org example as a stock Emacs does  -*- lexical-binding: t -*-

;; Usage: emacs --batch -Q DOCUMENT -l org_table_test.el < answers
;; With DOCUMENT visited as a user visits it, runs the whole buffer with
;; org-babel-execute-buffer, as the document says, Emacs asking before
;; each block and the answers coming from standard input; then checks what
;; the last block received, the table named circle-area, by the result it
;; inserted.  Loads nothing of its own: what the document needs, the
;; document loads.  Exits 0 on success, 1 with a message otherwise.

(defconst org-table-test-expected
  '((1.0 3.14159) (2.0 12.56636) (3.0 28.274311) (4.0 50.26544) (5.0 78.53975))
  "The radii and areas, as Org reads the table's cells.")

(defun org-table-test-fail (format-string &rest args)
  (message "FAIL: %s" (apply #'format format-string args))
  (kill-emacs 1))

(unless (derived-mode-p 'org-mode)
  (org-table-test-fail "the document is not in Org mode: %S" major-mode))
(condition-case err
    (org-babel-execute-buffer)
  (error (org-table-test-fail "running the document failed: %s"
                              (error-message-string err))))
(message "document after the run:\n%s" (buffer-string))
(goto-char (point-min))
(unless (org-babel-find-named-result "read-circle-area")
  (org-table-test-fail "the block read-circle-area inserted no result"))
(goto-char (org-babel-find-named-result "read-circle-area"))
(forward-line)
(let ((received (org-babel-read-result)))
  (unless (equal received org-table-test-expected)
    (org-table-test-fail "the block read-circle-area received %S, expected %S"
                         received org-table-test-expected))
  (message "PASS: the table circle-area holds %d rows of two numbers"
           (length received)))
;; The buffer is not saved: the document stays as it was.
(set-buffer-modified-p nil)
(kill-emacs 0)
